set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_INSTALL_RPATH $ORIGIN/../lib)

add_compile_options(-Wall -Wextra -Werror)
# A fused multiply-add rounds differently, so results would depend on the processor.
add_compile_options(-ffp-contract=off)
# Lets the compiler inline across our exported functions, as it does outside a shared library.
add_compile_options(-fno-semantic-interposition)

set(VANTOR_SANITIZER "" CACHE STRING "Argument of -fsanitize, such as address or thread")
if(VANTOR_SANITIZER)
  # Instrumented code makes GCC's flow analysis warn about faults that are not there.
  add_compile_options(-fsanitize=${VANTOR_SANITIZER} -Wno-maybe-uninitialized)
  add_link_options(-fsanitize=${VANTOR_SANITIZER})
endif()

find_program(VANTOR_CCACHE ccache)
if(VANTOR_CCACHE)
  # With paths relative to the checkout, all clones and worktrees share one cache.
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} ${VANTOR_CCACHE})
endif()

find_program(VANTOR_MOLD mold)
if(VANTOR_MOLD)
  add_link_options(-fuse-ld=mold)
endif()
add_link_options(LINKER:--as-needed)
