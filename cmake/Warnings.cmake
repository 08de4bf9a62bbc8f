option(BRISQUEL_WERROR "Treat the project's warnings as errors" OFF)

# Warnings for the project's own targets only; the libraries' headers are system headers.
function(brisquel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(BRISQUEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # GCC 12 sees an impossible length in std::string concatenations that it
    # has inlined (a known false positive of its object-size tracking).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-error=stringop-overflow)
    endif()
  endif()
endfunction()
