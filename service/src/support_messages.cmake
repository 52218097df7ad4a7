# The support messaging family (/api/messages, /api/public/admin-key), with its tests.
target_sources(quorrelstead-service-core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/support_messages_routes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support_threads_store.cpp)
qls_add_service_http_tests(quorrelstead-service-support-tests ${CMAKE_CURRENT_LIST_DIR}/../tests/test_support_messages.cpp)
