# The layer order of the game's folders, checked over every header and source:
#
#   cmake -DROOT=<src/Game> -P cmake/CheckLayers.cmake
#
# A folder may include its own files and those of any folder below it. Folders
# of one rank stand side by side and never include each other (render and
# audio; human and alien). A file that includes upwards fails the check with
# its path, line and the two folders. Files directly under ROOT (the program
# entry) stand with app/. A folder missing from the table fails too, so a new
# subsystem is given its place before it can include anything. Tests and
# benchmarks are not under ROOT: they may include anything.
#
# Folders that do not exist yet hold their place already, so the first file
# of each lands on the right rank.
set(KRELVANE_LAYERS
    "platform"
    "engine"
    "render audio"
    "map"
    "ui"
    "online"
    "script"
    "world"
    "effects"
    "human alien"
    "mission"
    "frontend"
    "app")

if(NOT ROOT OR NOT IS_DIRECTORY "${ROOT}")
    message(FATAL_ERROR "CheckLayers: ROOT must name the source folder to check (got \"${ROOT}\")")
endif()

# Rank of each folder, and one readable line of the whole order for messages.
set(rank 0)
set(known_folders "")
set(order_text "")
foreach(layer IN LISTS KRELVANE_LAYERS)
    string(REPLACE " " ";" folders "${layer}")
    foreach(folder IN LISTS folders)
        set(rank_of_${folder} ${rank})
        list(APPEND known_folders ${folder})
    endforeach()
    string(REPLACE " " ", " layer_text "${layer}")
    if(order_text)
        string(APPEND order_text " < ")
    endif()
    string(APPEND order_text "${layer_text}")
    math(EXPR rank "${rank} + 1")
endforeach()
string(REPLACE ";" "|" known_alternatives "${known_folders}")
set(include_pattern "^[ \t]*#[ \t]*include[ \t]*[\"<](${known_alternatives})/")

set(failures "")
file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/*.h" "${ROOT}/*.hpp" "${ROOT}/*.cpp" "${ROOT}/*.inl")
list(SORT files)
foreach(file IN LISTS files)
    if(file MATCHES "/")
        string(REGEX REPLACE "/.*" "" from "${file}")
    else()
        set(from "app")
    endif()
    if(NOT DEFINED rank_of_${from})
        list(APPEND failures "${file}: the folder ${from}/ has no place in the layer order: add it to ${CMAKE_CURRENT_LIST_FILE}")
        continue()
    endif()

    # Most files break no rule: read only their include lines first, and
    # number the lines of a file only when one of them is wrong.
    file(STRINGS "${ROOT}/${file}" includes REGEX "${include_pattern}")
    set(wrong FALSE)
    foreach(line IN LISTS includes)
        string(REGEX MATCH "${include_pattern}" ignored "${line}")
        set(to "${CMAKE_MATCH_1}")
        if(NOT to STREQUAL from AND NOT rank_of_${to} LESS rank_of_${from})
            set(wrong TRUE)
        endif()
    endforeach()
    if(NOT wrong)
        continue()
    endif()

    # A list in CMake splits on ';' and stops splitting inside '[...]', so
    # those are masked before the text becomes one element per line.
    file(READ "${ROOT}/${file}" text)
    string(REPLACE ";" "<semicolon>" text "${text}")
    string(REPLACE "[" "<open>" text "${text}")
    string(REPLACE "]" "<close>" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(NOT line MATCHES "${include_pattern}")
            continue()
        endif()
        set(to "${CMAKE_MATCH_1}")
        if(to STREQUAL from OR rank_of_${to} LESS rank_of_${from})
            continue()
        endif()
        string(REGEX MATCH "[\"<][^\">]*" target "${line}")
        string(SUBSTRING "${target}" 1 -1 target)
        if(rank_of_${to} EQUAL rank_of_${from})
            set(why "${from} and ${to} stand side by side and never include each other")
        else()
            set(why "${to} stands above ${from}")
        endif()
        list(APPEND failures "${file}:${number}: ${from} includes ${to} (${target}): ${why}")
    endforeach()
endforeach()

if(failures)
    list(LENGTH failures count)
    string(REPLACE ";" "\n  " listing "${failures}")
    message(FATAL_ERROR
        "${count} break(s) of the layer order under ${ROOT}:\n  ${listing}\n"
        "The order: ${order_text}. A folder includes only its own files and those below it; "
        "an interface that a higher folder implements lives in the lowest folder both may include.")
endif()
list(LENGTH files count)
message(STATUS "Layer order kept by ${count} files under ${ROOT}")
