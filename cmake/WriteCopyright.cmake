# cmake -DTEMPLATE=copyright -DJUCE_COPYRIGHT=.../debian/copyright -DOFL=font-licence.txt -DOUT=file -P WriteCopyright.cmake
# The package's copyright file: the template's paragraphs, then the full text
# of every licence they name. The texts of JUCE's parts come from the JUCE
# tree's own Debian copyright file, the font's from the licence it came with.
file(READ "${TEMPLATE}" text)
file(READ "${JUCE_COPYRIGHT}" juce)
string(STRIP "${text}" text)

# The font licence as a copyright-file paragraph: lines indented, blank lines as " .".
file(READ "${OFL}" ofl)
string(REGEX REPLACE "[ \t\r]+\n" "\n" ofl "${ofl}")
string(STRIP "${ofl}" ofl)
string(REPLACE "\n" "\n " ofl " ${ofl}")
foreach(pass 1 2)
    string(REPLACE "\n \n" "\n .\n" ofl "${ofl}")
endforeach()

string(REGEX MATCHALL "\nLicense: [^\n]+" names "${text}")
list(TRANSFORM names REPLACE "\nLicense: " "")
list(REMOVE_DUPLICATES names)
foreach(name IN LISTS names)
    if(name STREQUAL "OFL-1.1")
        set(paragraph "License: OFL-1.1\n${ofl}")
    else()
        string(FIND "${juce}" "\n\nLicense: ${name}\n" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "${JUCE_COPYRIGHT} has no text for the licence ${name}")
        endif()
        math(EXPR at "${at} + 2")
        string(SUBSTRING "${juce}" ${at} -1 paragraph)
        string(FIND "${paragraph}" "\n\n" end)
        string(SUBSTRING "${paragraph}" 0 ${end} paragraph)
    endif()
    string(APPEND text "\n\n${paragraph}")
endforeach()
file(WRITE "${OUT}" "${text}\n")
