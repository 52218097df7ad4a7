# The account settings family (/api/auth/settings), with its tests.
target_sources(quorrelstead-service-core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/account_settings_routes.cpp)

include(GoogleTest)
add_executable(quorrelstead-service-settings-tests
  ${CMAKE_CURRENT_LIST_DIR}/../tests/test_account_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/service_process.cpp)
target_link_libraries(quorrelstead-service-settings-tests PRIVATE quorrelstead-service-core GTest::gtest_main)
target_compile_definitions(quorrelstead-service-settings-tests PRIVATE
  QLS_SERVICE_BINARY="$<TARGET_FILE:quorrelstead-service>")
add_dependencies(quorrelstead-service-settings-tests quorrelstead-service)
gtest_discover_tests(quorrelstead-service-settings-tests TEST_PREFIX "service." DISCOVERY_TIMEOUT 30
  PROPERTIES TIMEOUT 120)
