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
# An include is not the only way up: a forward declaration names a class just
# as well, and a GL or SDL call needs no include of its own once a header has
# pulled the library in. So the check also reads the code itself, with its
# comments and string literals taken out:
#  - no file names a class declared (at file scope, in a header) only in a
#    folder above its own or beside it;
#  - GL headers come only through render/GL.h, and GL is called only from the
#    folders that draw (KRELVANE_GL_FOLDERS);
#  - SDL is called only from the platform layer, the engine and the
#    application, which owns the window and the event loop
#    (KRELVANE_SDL_FOLDERS).
#
# The world stands in sub-folders, each its own rank, from the bottom:
#   core       the entity, its handles and parts, the spatial grid, the mover
#              and the worker pool, the world as entities see it, the
#              services' registry, the counters and notifications, the entity
#              factory and the classes scripts may make
#   contracts  the interfaces the higher folders implement (effects by
#              family, the human side, the aliens' hives and towers, the
#              mission's managers) and those the world's own parts are faked
#              by (the input handler), with the words they share (a squad
#              slot, a building's placement)
#   queries    the target filters and the look-ups by role
#   script     the level script's event subscribers and entity requests
#   replay     recording and playing back, frame hashes, the run record
#   draw       the camera and the world's drawing
#   arranger   placing the level's objects and reading the level drawing
#   hud        the HUD link and the HUD; the input only as IHudInput
#   squad      the player's marines and their formations
#   input      the player input: keys, mouse, orders, placing buildings
#   level      CGameWorld itself: its construction, step, script API and
#              teardown
#
# Folders that do not exist yet hold their place already, so the first file
# of each lands on the right rank.
cmake_minimum_required(VERSION 3.25)

set(KRELVANE_LAYERS
    "platform"
    "engine"
    "render audio"
    "map"
    "ui"
    "online"
    "script"
    "world/core"
    "world/contracts"
    "world/queries"
    "world/script"
    "world/replay"
    "world/draw"
    "world/arranger"
    "world/hud"
    "world/squad"
    "world/input"
    "world/level"
    "effects"
    "human alien"
    "mission"
    "frontend"
    "app")
# Folders whose headers may name, by declaration only, the classes of one
# folder above them, and whose sources may include that folder, each as
# "<folder> <folder above>". The entity holds its activatable and commandable
# parts and the world its services by pointer, and the entity's own sources
# reach the effects and statistics through them; the contracts in turn are
# declared against the entity. No core header includes a contract, so
# touching a contract rebuilds none of the entity's users.
set(KRELVANE_FORWARD_NAMING
    "world/core world/contracts")
set(KRELVANE_GL_FOLDERS render map ui world effects human alien mission frontend app)
set(KRELVANE_SDL_FOLDERS platform engine app)
set(KRELVANE_GL_HEADER "render/GL.h")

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
# Folders ranked by their sub-folders: a file there belongs to its sub-folder.
set(split_folders "")
foreach(folder IN LISTS known_folders)
    if(folder MATCHES "^([^/]+)/")
        list(APPEND split_folders "${CMAKE_MATCH_1}")
    endif()
endforeach()
list(REMOVE_DUPLICATES split_folders)
string(REPLACE ";" "|" split_alternatives "${split_folders}")
set(include_pattern "^[ \t]*#[ \t]*include[ \t]*[\"<](${known_alternatives})/")

set(failures "")
file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/*.h" "${ROOT}/*.hpp" "${ROOT}/*.cpp" "${ROOT}/*.inl")
list(SORT files)

function(folder_of file out)
    if(file MATCHES "^(${split_alternatives})/[^/]+/")
        string(REGEX REPLACE "^([^/]+/[^/]+)/.*" "\\1" folder "${file}")
    elseif(file MATCHES "/")
        string(REGEX REPLACE "/.*" "" folder "${file}")
    else()
        set(folder "app")
    endif()
    set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# Whether a file of folder from may include a header of folder to.
function(may_include file from to out)
    set(allowed FALSE)
    if(to STREQUAL from OR rank_of_${to} LESS rank_of_${from})
        set(allowed TRUE)
    elseif("${from} ${to}" IN_LIST KRELVANE_FORWARD_NAMING AND NOT file MATCHES "\\.(h|hpp|inl)$")
        set(allowed TRUE)
    endif()
    set(${out} ${allowed} PARENT_SCOPE)
endfunction()

# The code of a file as the compiler reads it, less what only a reader sees:
# character and string literals emptied, comments taken out. A block comment
# leaves its line breaks behind, so line numbers still hold.
function(read_code path out)
    file(READ "${path}" text)
    string(REGEX REPLACE "'(\\\\.|[^'\\\\\n])'" "' '" text "${text}")
    string(REGEX REPLACE "\"(\\\\.|[^\"\\\\\n])*\"" "\"\"" text "${text}")
    string(REGEX REPLACE "//[^\n]*" "" text "${text}")
    set(code "")
    while(TRUE)
        string(FIND "${text}" "/*" open)
        if(open EQUAL -1)
            break()
        endif()
        string(SUBSTRING "${text}" 0 ${open} before)
        string(APPEND code "${before}")
        math(EXPR open "${open} + 2")
        string(SUBSTRING "${text}" ${open} -1 text)
        string(FIND "${text}" "*/" close)
        if(close EQUAL -1)
            set(comment "${text}")
            set(text "")
        else()
            string(SUBSTRING "${text}" 0 ${close} comment)
            math(EXPR close "${close} + 2")
            string(SUBSTRING "${text}" ${close} -1 text)
        endif()
        string(REGEX REPLACE "[^\n]" "" breaks "${comment}")
        string(APPEND code " ${breaks}")
    endwhile()
    string(APPEND code "${text}")
    set(${out} "${code}" PARENT_SCOPE)
endfunction()

# The number of the line where the first match of pattern starts, past its
# first group (the character before a name).
function(line_of code pattern out)
    string(REGEX MATCH "${pattern}" hit "${code}")
    string(LENGTH "${CMAKE_MATCH_1}" lead)
    string(FIND "${code}" "${hit}" at)
    math(EXPR at "${at} + ${lead}")
    string(SUBSTRING "${code}" 0 ${at} before)
    string(REGEX REPLACE "[^\n]" "" breaks "${before}")
    string(LENGTH "${breaks}" number)
    math(EXPR number "${number} + 1")
    set(${out} ${number} PARENT_SCOPE)
endfunction()

# Where each class lives: the folders whose headers declare it at file scope
# (a class nested in another belongs to that one, and a forward declaration
# declares nothing).
set(declaration_pattern "^(class|struct)[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]*(final)?[ \t]*(:[^:]|:$|{|$)")
foreach(file IN LISTS files)
    if(NOT file MATCHES "\\.(h|hpp)$")
        continue()
    endif()
    folder_of("${file}" from)
    file(STRINGS "${ROOT}/${file}" declarations REGEX "${declaration_pattern}")
    foreach(line IN LISTS declarations)
        string(REGEX MATCH "${declaration_pattern}" ignored "${line}")
        set(name "${CMAKE_MATCH_2}")
        if(NOT DEFINED header_of_${name})
            set(header_of_${name} "${file}")
        endif()
        list(APPEND folders_of_${name} ${from})
    endforeach()
endforeach()

set(gl_header_pattern "#[ \t]*include[ \t]*[\"<]GL/[^\">]*")
set(gl_call_pattern "(^|[^A-Za-z0-9_])((gl|glu|glew)[A-Z][A-Za-z0-9_]*)[ \t]*\\(")
set(sdl_call_pattern "(^|[^A-Za-z0-9_])(SDL_[A-Za-z0-9_]+)[ \t]*\\(")

foreach(file IN LISTS files)
    folder_of("${file}" from)
    if(NOT DEFINED rank_of_${from})
        list(APPEND failures "${file}: the folder ${from}/ has no place in the layer order: add it to ${CMAKE_CURRENT_LIST_FILE}")
        continue()
    endif()

    # Includes first: most files break no rule, so their lines are numbered
    # only when one of them is wrong.
    file(STRINGS "${ROOT}/${file}" includes REGEX "${include_pattern}")
    set(wrong FALSE)
    foreach(line IN LISTS includes)
        string(REGEX MATCH "${include_pattern}" ignored "${line}")
        set(to "${CMAKE_MATCH_1}")
        may_include("${file}" "${from}" "${to}" allowed)
        if(NOT allowed)
            set(wrong TRUE)
        endif()
    endforeach()
    file(STRINGS "${ROOT}/${file}" gl_includes REGEX "^[ \t]*${gl_header_pattern}")
    if(gl_includes AND NOT file STREQUAL KRELVANE_GL_HEADER)
        set(wrong TRUE)
    endif()

    if(wrong)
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
            if(line MATCHES "^[ \t]*${gl_header_pattern}" AND NOT file STREQUAL KRELVANE_GL_HEADER)
                string(REGEX MATCH "[\"<]GL/[^\">]*" target "${line}")
                string(SUBSTRING "${target}" 1 -1 target)
                list(APPEND failures
                    "${file}:${number}: ${from} includes a GL header (${target}): GL comes only through ${KRELVANE_GL_HEADER}")
                continue()
            endif()
            if(NOT line MATCHES "${include_pattern}")
                continue()
            endif()
            set(to "${CMAKE_MATCH_1}")
            may_include("${file}" "${from}" "${to}" allowed)
            if(allowed)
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
    endif()

    # Then the code itself.
    read_code("${ROOT}/${file}" code)
    string(REGEX REPLACE "/.*" "" top "${from}")
    if(NOT top IN_LIST KRELVANE_GL_FOLDERS)
        string(REGEX MATCHALL "${gl_call_pattern}" calls "${code}")
        list(REMOVE_DUPLICATES calls)
        foreach(call IN LISTS calls)
            string(REGEX MATCH "${gl_call_pattern}" ignored "${call}")
            set(name "${CMAKE_MATCH_2}")
            line_of("${code}" "(^|[^A-Za-z0-9_])${name}[ \t]*\\(" number)
            list(APPEND failures "${file}:${number}: ${from} calls GL (${name}): only the folders that draw do")
        endforeach()
    endif()
    if(NOT top IN_LIST KRELVANE_SDL_FOLDERS)
        string(REGEX MATCHALL "${sdl_call_pattern}" calls "${code}")
        list(REMOVE_DUPLICATES calls)
        foreach(call IN LISTS calls)
            string(REGEX MATCH "${sdl_call_pattern}" ignored "${call}")
            set(name "${CMAKE_MATCH_2}")
            line_of("${code}" "(^|[^A-Za-z0-9_])${name}[ \t]*\\(" number)
            list(APPEND failures
                "${file}:${number}: ${from} calls SDL (${name}): only the platform layer, the engine and the application do")
        endforeach()
    endif()
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" names "${code}")
    list(REMOVE_DUPLICATES names)
    foreach(name IN LISTS names)
        if(NOT DEFINED folders_of_${name})
            continue()
        endif()
        set(reachable FALSE)
        foreach(owner IN LISTS folders_of_${name})
            if(owner STREQUAL from OR rank_of_${owner} LESS rank_of_${from}
               OR "${from} ${owner}" IN_LIST KRELVANE_FORWARD_NAMING)
                set(reachable TRUE)
                break()
            endif()
        endforeach()
        if(reachable)
            continue()
        endif()
        list(GET folders_of_${name} 0 owner)
        if(rank_of_${owner} EQUAL rank_of_${from})
            set(why "${from} and ${owner} stand side by side and never name each other's classes")
        else()
            set(why "${owner} stands above ${from}")
        endif()
        line_of("${code}" "(^|[^A-Za-z0-9_])${name}([^A-Za-z0-9_]|$)" number)
        list(APPEND failures "${file}:${number}: ${from} names ${name} (${header_of_${name}}): ${why}")
    endforeach()
endforeach()

if(failures)
    string(REPLACE ";" ", " gl_folders_text "${KRELVANE_GL_FOLDERS}")
    string(REPLACE ";" ", " sdl_folders_text "${KRELVANE_SDL_FOLDERS}")
    list(LENGTH failures count)
    string(REPLACE ";" "\n  " listing "${failures}")
    message(FATAL_ERROR
        "${count} break(s) of the layer order under ${ROOT}:\n  ${listing}\n"
        "The order: ${order_text}. A folder includes and names only its own files and classes and those below it; "
        "an interface that a higher folder implements lives in the lowest folder both may include. "
        "GL comes only through ${KRELVANE_GL_HEADER}, into the folders that draw (${gl_folders_text}); "
        "SDL is called only from ${sdl_folders_text}.")
endif()
list(LENGTH files count)
message(STATUS "Layer order kept by ${count} files under ${ROOT}")
