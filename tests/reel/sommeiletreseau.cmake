# The desktop's sleep and network services: python3-dbusmock's fakes of logind and NetworkManager
# on a private D-Bus system bus that the test program starts itself.
if(NOT WIN32)
    find_package(Qt6 REQUIRED COMPONENTS DBus)
    target_link_libraries(tst_sommeiletreseau_linux PRIVATE Qt6::DBus)
endif()
