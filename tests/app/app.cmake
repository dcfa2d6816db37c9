# Tests of the application context: configuration, permissions, perfect hash and web assets.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
tavrinel_embed_web_assets(TARGET tavrinel_test_web_assets
  DIST ${PROJECT_SOURCE_DIR}/tests/data/web_dist
  FUNCTION fixture_web_assets)

tavrinel_add_test(NAME app_config_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_config_test.cpp
  LIBS tavrinel_test_web_assets tavrinel_web_assets tavrinel_platform_fake
       nlohmann_json::nlohmann_json)
tavrinel_add_test(NAME app_page_permissions_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/page_permissions_test.cpp
  LIBS tavrinel_app)
tavrinel_add_test(NAME app_perfect_hash_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/perfect_hash_test.cpp
  LIBS tavrinel_app_phf_builder)
tavrinel_add_test(NAME app_web_asset_table_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/web_asset_table_test.cpp
  LIBS tavrinel_test_web_assets OpenSSL::Crypto PkgConfig::BROTLIENC)

tavrinel_add_test(NAME app_embedded_page_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/embedded_page_test.cpp
  LIBS tavrinel_web_assets)
if(TARGET tavrinel_web_dist)
  target_compile_definitions(app_embedded_page_test PRIVATE
    TAVRINEL_EMBEDDED_DIST="${TAVRINEL_WEB_DIST_DIR}")
else()
  target_compile_definitions(app_embedded_page_test PRIVATE
    TAVRINEL_EMBEDDED_DIST="${PROJECT_SOURCE_DIR}/tests/data/web_dist")
endif()
