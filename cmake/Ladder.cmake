# The library ladder: every game library sits on a rung and may depend on, and include headers
# of, libraries on lower rungs only. A library on no rung sits at the top: it may use anything,
# and nothing on a rung may use it. Configuring fails and names every upward dependency.
set(DINOGUARD_LADDER
    "engine core: platform"
    "engine: widgets render physics audio platform_services system_browser vibration"
    "game root: core"
    "game: persistence services level"
    "sound: game_audio"
    "catalogues: content"
    "weapons: weapons"
    "overlay: ui"
    "menus: menus"
    "panels: feedback economy"
    "assembly: assembly"
    "local services: frontend_services"
    "frontend: frontend frontend_controls"
    "sound out: frontend_audio"
    "scene: scene"
    "bot: bot")

# dinoguard_rung(<library target> <out var>): the rung's index, or the top when on none.
function(dinoguard_rung target out)
    list(LENGTH DINOGUARD_LADDER top)
    set(index 0)
    foreach(rung IN LISTS DINOGUARD_LADDER)
        string(REGEX REPLACE "^[^:]*: *" "" names "${rung}")
        string(REPLACE " " ";" names "${names}")
        list(TRANSFORM names PREPEND dinoguard_)
        if(target IN_LIST names)
            set(${out} ${index} PARENT_SCOPE)
            return()
        endif()
        math(EXPR index "${index} + 1")
    endforeach()
    set(${out} ${top} PARENT_SCOPE)
endfunction()

# The libraries whose folder holds `dir`, the deepest folder first.
function(dinoguard_owners dir libs out)
    while(NOT dir STREQUAL "${PROJECT_SOURCE_DIR}/src" AND dir MATCHES "^${PROJECT_SOURCE_DIR}/src/")
        set(owners "")
        foreach(lib IN LISTS libs)
            get_target_property(lib_dir ${lib} SOURCE_DIR)
            if(lib_dir STREQUAL dir)
                list(APPEND owners ${lib})
            endif()
        endforeach()
        if(owners)
            set(${out} ${owners} PARENT_SCOPE)
            return()
        endif()
        get_filename_component(dir ${dir} DIRECTORY)
    endwhile()
    set(${out} "" PARENT_SCOPE)
endfunction()

# Fails when `lib` (on rung `rung`) uses `used`, a library on its own rung or above.
function(dinoguard_check_step lib rung used what)
    if(used STREQUAL lib)
        return()
    endif()
    dinoguard_rung(${used} used_rung)
    if(NOT used_rung LESS rung)
        message(SEND_ERROR "${lib} ${what} ${used}, which does not sit below it on the library "
                            "ladder (cmake/Ladder.cmake)")
    endif()
endfunction()

function(dinoguard_check_ladder)
    get_property(libs GLOBAL PROPERTY DINOGUARD_LIBS)
    foreach(lib IN LISTS libs)
        dinoguard_rung(${lib} rung)
        get_target_property(deps ${lib} LINK_LIBRARIES)
        foreach(dep IN LISTS deps)
            if(dep IN_LIST libs)
                dinoguard_check_step(${lib} ${rung} ${dep} "depends on")
            endif()
        endforeach()
        # Headers count too: a header-only use is an upward dependency all the same.
        get_target_property(lib_dir ${lib} SOURCE_DIR)
        file(GLOB files ${lib_dir}/*.h ${lib_dir}/*.cpp)
        foreach(file IN LISTS files)
            file(STRINGS ${file} includes REGEX "^#include \"[^\"]+\"")
            foreach(line IN LISTS includes)
                string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
                get_filename_component(header_dir "${PROJECT_SOURCE_DIR}/src/${header}" DIRECTORY)
                dinoguard_owners(${header_dir} "${libs}" owners)
                if(owners AND NOT lib IN_LIST owners)
                    list(GET owners 0 owner)
                    dinoguard_check_step(${lib} ${rung} ${owner} "includes ${header} of")
                endif()
            endforeach()
        endforeach()
    endforeach()
endfunction()
