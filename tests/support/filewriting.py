"""Writing the fixture writers' files."""
import os


def write_files(directory, files):
    """Writes each (name, bytes) of `files` into `directory`, made when missing: each to a
    temporary name first and then renamed, so that a reader never finds half a file."""
    os.makedirs(directory, exist_ok=True)
    for name, data in files:
        path = os.path.join(directory, name)
        with open(path + ".tmp", "wb") as out:
            out.write(data)
        os.replace(path + ".tmp", path)
