# Every third-party library that ours link, as an imported target whose headers the compiler treats as system headers.
# The installed package reads this file too.

# Only named components: the whole of ITK needs FFTW, and brings DCMTK and HDF5 with it.
find_package(ITK 5.2 REQUIRED COMPONENTS
  ITKBiasCorrection
  ITKCommon
  ITKIOGDCM
  ITKIOImageBase
  ITKIOJPEG
  ITKIOMeta
  ITKIONIFTI
  ITKIONRRD
  ITKIOPNG
  ITKIOTIFF
  ITKIOVTK
  ITKLabelMap
  ITKMathematicalMorphology
  ITKMesh
  ITKOptimizers
  ITKPath
  ITKPolynomials
  ITKRegionGrowing
  ITKSmoothing
  ITKSpatialObjects
  ITKStatistics
  ITKTransform
  ITKWatersheds)
add_library(ITK::ITK INTERFACE IMPORTED)
target_include_directories(ITK::ITK INTERFACE ${ITK_INCLUDE_DIRS})
target_link_libraries(ITK::ITK INTERFACE ${ITK_LIBRARIES})

find_package(Qt5 5.15 REQUIRED COMPONENTS Network Test WebKitWidgets Widgets)

find_package(VTK 9.1 REQUIRED COMPONENTS
  CommonComputationalGeometry
  FiltersGeneral
  FiltersGeometry
  FiltersHybrid
  FiltersModeling
  FiltersProgrammable
  FiltersSources
  GUISupportQt
  IOGeometry
  IOImage
  IOLegacy
  IOPLY
  IOXML
  IOXMLParser
  ImagingColor
  ImagingGeneral
  ImagingStencil
  InteractionStyle
  InteractionWidgets
  RenderingAnnotation
  RenderingContextOpenGL2
  RenderingFreeType
  RenderingOpenGL2
  RenderingVolumeOpenGL2)

find_package(JPEG REQUIRED)
find_package(Poco REQUIRED COMPONENTS Foundation Zip)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)

# For the libraries that come without a CMake package.
function(vantor_import_library target library header)
  find_library(${library}_LIBRARY ${library} REQUIRED)
  find_path(${library}_INCLUDE_DIR ${header} PATH_SUFFIXES ${ARGN} REQUIRED)
  add_library(${target} UNKNOWN IMPORTED)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION ${${library}_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${${library}_INCLUDE_DIR})
endfunction()

vantor_import_library(ANN::ANN ann ANN/ANN.h)
# The DICOM library below ITK's DICOM format, for the stream that its messages go to.
vantor_import_library(GDCM::Common gdcmCommon gdcmTrace.h gdcm-3.0)
# Its image classes, with which the tests write what ITK's DICOM writer cannot.
vantor_import_library(GDCM::MSFF gdcmMSFF gdcmImageChangeTransferSyntax.h gdcm-3.0)
vantor_import_library(GDCM::DSED gdcmDSED gdcmReader.h gdcm-3.0)
# Its dictionary, which says what type each element of the standard is.
vantor_import_library(GDCM::DICT gdcmDICT gdcmGlobal.h gdcm-3.0)
set_property(TARGET GDCM::MSFF PROPERTY INTERFACE_LINK_LIBRARIES GDCM::DSED)
vantor_import_library(TinyXML::TinyXML tinyxml tinyxml.h)
