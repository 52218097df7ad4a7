# The feedback family (/api/public/marketing/feedback, /api/auth/feedback), with its tests.
target_sources(quorrelstead-service-core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/feedback_routes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/feedback_store.cpp)
qls_add_service_http_tests(quorrelstead-service-feedback-tests ${CMAKE_CURRENT_LIST_DIR}/../tests/test_feedback.cpp)
