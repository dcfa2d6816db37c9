# tavrinel_linux_system_services: the operating-system services without a window: those with no
# Linux counterpart (system clipboard history, consent check, packaging), the random generator
# and text recognition with Tesseract. No GTK or X11, so tests link it without a display.
pkg_check_modules(TAVRINEL_TESSERACT REQUIRED IMPORTED_TARGET tesseract lept)
find_package(OpenMP REQUIRED COMPONENTS CXX)
# The folder of the installed models (Debian's tesseract-ocr-<language> packages).
find_path(TAVRINEL_TESSDATA_FOLDER eng.traineddata
  PATHS /usr/share/tesseract-ocr/5/tessdata /usr/share/tesseract-ocr/4.00/tessdata
    /usr/share/tessdata /usr/local/share/tessdata
  NO_DEFAULT_PATH REQUIRED)

add_library(tavrinel_linux_system_services STATIC
  ${CMAKE_CURRENT_LIST_DIR}/linux_system_services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/locale_languages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tesseract_languages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tesseract_text_recognizer.cpp
)
target_compile_definitions(tavrinel_linux_system_services PRIVATE
  TAVRINEL_TESSDATA_FOLDER="${TAVRINEL_TESSDATA_FOLDER}")
target_include_directories(tavrinel_linux_system_services PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tavrinel_linux_system_services
  PUBLIC tavrinel_platform_api tavrinel_common
  PRIVATE PkgConfig::TAVRINEL_TESSERACT OpenMP::OpenMP_CXX tavrinel_native_system_io)
