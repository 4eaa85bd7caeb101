# cmake -DTTL_FILE=.../dsp.ttl -DMAINTAINER_EMAIL=mailto:... -P EditLv2DspTtl.cmake
# Adds the plug-in's class to the plug-in description and writes the
# maintainer's e-mail, or leaves the line out when there is none. Running it
# again on an edited file changes nothing.
if(NOT EXISTS "${TTL_FILE}")
    message(FATAL_ERROR "No LV2 description at ${TTL_FILE}")
endif()
file(READ "${TTL_FILE}" original)
set(ttl "${original}")

# doap:Project is what the maintainer and release lines describe.
set(plain_class "\n\ta lv2:Plugin ;\n")
set(full_class "\n\ta lv2:Plugin , lv2:SpatialPlugin , doap:Project ;\n")
string(FIND "${ttl}" "${full_class}" already)
if(already EQUAL -1)
    string(FIND "${ttl}" "${plain_class}" first)
    string(FIND "${ttl}" "${plain_class}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "${TTL_FILE}: expected one plug-in class line, found another layout")
    endif()
    string(REPLACE "${plain_class}" "${full_class}" ttl "${ttl}")
endif()

# The framework writes the company e-mail as given, and an empty one reads as
# the file's own address: the line is written anew after the maker's homepage.
string(REGEX REPLACE "\t\tfoaf:mbox <[^<>\n]*> ;\n" "" ttl "${ttl}")
set(homepage_line "\t\tfoaf:homepage <[^<>\n]*> ;\n")
if(NOT ttl MATCHES "${homepage_line}")
    message(FATAL_ERROR "${TTL_FILE}: no maintainer homepage line where one was expected")
endif()
if(NOT MAINTAINER_EMAIL STREQUAL "")
    string(REGEX REPLACE "(${homepage_line})" "\\1\t\tfoaf:mbox <${MAINTAINER_EMAIL}> ;\n" ttl "${ttl}")
endif()

if(NOT ttl STREQUAL original)
    file(WRITE "${TTL_FILE}" "${ttl}")
endif()
