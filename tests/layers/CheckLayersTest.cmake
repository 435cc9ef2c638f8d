# The layer check checked: run it over a small tree with planted faults
# (tests/data/layers/planted) and require it to fail, naming each of them by
# file, line and folders, and nothing else: the tree's allowed includes (own
# folder, folders below, libraries, a commented-out line, a string), the GL
# header's own include, GL and SDL calls where they belong, and class names in
# comments, strings or nested in a higher folder's class all pass. In the
# world's sub-folders: a core source including a contract, a core header
# naming one, a contract including the core and the input including the HUD
# pass; a core header including a contract does not. In the
# world's sub-folders: a core source including a contract, a core header
# naming one, a contract including the core and the input including the HUD
# pass; a core header including a contract does not.
set(expected
    "audio/Sound.cpp:3: audio includes render (render/Draw.h): audio and render stand side by side"
    "engine/Clock.cpp:5: engine calls GL (glFinish)"
    "frontend/Loading.cpp:4: frontend calls SDL (SDL_Delay)"
    "gizmo/Thing.cpp: the folder gizmo/ has no place in the layer order"
    "human/Flare.cpp:2: human includes a GL header (GL/glu.h): GL comes only through render/GL.h"
    "human/Marine.cpp:4: human includes alien (alien/Hive.h): human and alien stand side by side"
    "human/Marine.cpp:5: human names CHive (alien/Hive.h): human and alien stand side by side"
    "map/VectorMap.h:3: map names CGameWorld (world/level/GameWorld.h): world/level stands above map"
    "platform/Hook.cpp:3: platform includes engine (engine/Log.h): engine stands above platform"
    "render/Draw.h:4: render includes audio (audio/Sound.h): render and audio stand side by side"
    "world/Loose.h: the folder world/ has no place in the layer order"
    "world/core/Entity.cpp:4: world/core includes world/hud (world/hud/Hud.h): world/hud stands above world/core"
    "world/core/Entity.h:4: world/core includes world/contracts (world/contracts/Activatable.h): world/contracts stands above world/core"
    "world/draw/Drawing.h:3: world/draw includes world/level (world/level/GameWorld.h): world/level stands above world/draw"
    "world/hud/Hud.h:3: world/hud includes world/input (world/input/Input.h): world/input stands above world/hud"
    "world/level/GameWorld.h:7: world/level includes frontend (frontend/Screen.h): frontend stands above world/level"
    "world/level/GameWorld.h:9: world/level includes mission (mission/Rules.h): mission stands above world/level")

execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${FIXTURE} -P "${CHECKER}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")

set(faults "")
if(result EQUAL 0)
    list(APPEND faults "the check passed a tree that breaks the layer order")
endif()
foreach(line IN LISTS expected)
    string(FIND "${output}" "${line}" at)
    if(at EQUAL -1)
        list(APPEND faults "not reported: ${line}")
    endif()
endforeach()
list(LENGTH expected count)
if(NOT output MATCHES "(^|[^0-9])${count} break\\(s\\) of the layer order")
    string(REGEX MATCH "[0-9]+ break\\(s\\)" reported "${output}")
    list(APPEND faults "expected exactly ${count} breaks, the check reported ${reported}")
endif()
if(faults)
    string(REPLACE ";" "\n  " listing "${faults}")
    message(FATAL_ERROR "The layer check missed its planted faults:\n  ${listing}")
endif()
