# The account settings family (/api/auth/settings), with its tests.
target_sources(quorrelstead-service-core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/account_settings_routes.cpp)
qls_add_service_http_tests(quorrelstead-service-settings-tests ${CMAKE_CURRENT_LIST_DIR}/../tests/test_account_settings.cpp)
