option(BRISQUEL_WERROR "Treat the project's warnings as errors" OFF)

# Warnings for the project's own targets only; the libraries' headers are system headers.
function(brisquel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(BRISQUEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
