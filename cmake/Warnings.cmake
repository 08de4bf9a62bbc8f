# Warnings for the project's own targets only; the libraries' headers are system headers.
function(brisquel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()
