-- The script entry of the work directory: the program runs this file first.
g_logger.info("init.lua: work directory ready")
