# The notifications family (/api/notifications...), with its tests.
target_sources(quorrelstead-service-core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/notifications_routes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/notifications_store.cpp)
qls_add_service_http_tests(quorrelstead-service-notifications-tests ${CMAKE_CURRENT_LIST_DIR}/../tests/test_notifications.cpp)
