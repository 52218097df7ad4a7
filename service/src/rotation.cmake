# The password-change family (/api/auth/rotation-manifest, /api/auth/rotate-credentials), with its tests.
target_sources(quorrelstead-service-core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/rotation_routes.cpp)

include(GoogleTest)
add_executable(quorrelstead-service-rotation-tests
  ${CMAKE_CURRENT_LIST_DIR}/../tests/test_rotation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/service_process.cpp)
target_link_libraries(quorrelstead-service-rotation-tests PRIVATE quorrelstead-service-core GTest::gtest_main)
target_compile_definitions(quorrelstead-service-rotation-tests PRIVATE
  QLS_SERVICE_BINARY="$<TARGET_FILE:quorrelstead-service>")
add_dependencies(quorrelstead-service-rotation-tests quorrelstead-service)
gtest_discover_tests(quorrelstead-service-rotation-tests TEST_PREFIX "service." DISCOVERY_TIMEOUT 30
  PROPERTIES TIMEOUT 120)
