# The identity-provider family (/api/oidc/) and the test identity provider, with their tests.
target_sources(quorrelstead-service-core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/oidc_enrolment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/oidc_handoff_codes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/oidc_return_to.cpp
  ${CMAKE_CURRENT_LIST_DIR}/oidc_routes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/oidc_sign_in.cpp
  ${CMAKE_CURRENT_LIST_DIR}/oidc_test_provider.cpp
)

include(GoogleTest)
add_executable(quorrelstead-service-oidc-tests ${CMAKE_CURRENT_LIST_DIR}/../tests/test_oidc.cpp)
target_link_libraries(quorrelstead-service-oidc-tests PRIVATE quorrelstead-service-core GTest::gtest_main)
gtest_discover_tests(quorrelstead-service-oidc-tests DISCOVERY_TIMEOUT 30)
