# Offers each shared library as Vantor::<library>, with its headers and all that it depends on.
if(NOT TARGET Vantor::veskCore)
  # The packages of ITK and VTK test the C compiler.
  enable_language(C)
  include(${CMAKE_CURRENT_LIST_DIR}/Dependencies.cmake)
  include(${CMAKE_CURRENT_LIST_DIR}/VantorTargets.cmake)
endif()
