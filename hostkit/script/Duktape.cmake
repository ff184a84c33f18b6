# Duktape's amalgamated source (from the duktape-dev package) compiled into
# hostkit with an execution time check, which the packaged library lacks: the
# script engine stops a call that runs past its deadline. The source is copied
# into the build tree with its configuration header adjusted; the project tree
# holds none of it.
find_path(DUKTAPE_SOURCE_DIR duktape.c PATHS /usr/share/duktape NO_DEFAULT_PATH REQUIRED)
set(DUKTAPE_BUILD_DIR ${PROJECT_BINARY_DIR}/duktape)
file(READ ${DUKTAPE_SOURCE_DIR}/duk_config.h DUKTAPE_CONFIG)
string(REPLACE "#undef DUK_USE_INTERRUPT_COUNTER" "#define DUK_USE_INTERRUPT_COUNTER"
       DUKTAPE_CONFIG "${DUKTAPE_CONFIG}")
string(REPLACE "#undef DUK_USE_EXEC_TIMEOUT_CHECK"
       "#define DUK_USE_EXEC_TIMEOUT_CHECK(udata) hostkit_script_exec_timeout((udata))
#if defined(__cplusplus)
extern \"C\"
#endif
int hostkit_script_exec_timeout(void* udata);"
       DUKTAPE_CONFIG "${DUKTAPE_CONFIG}")
file(WRITE ${DUKTAPE_BUILD_DIR}/duk_config.h.new "${DUKTAPE_CONFIG}")
configure_file(${DUKTAPE_BUILD_DIR}/duk_config.h.new ${DUKTAPE_BUILD_DIR}/duk_config.h COPYONLY)
configure_file(${DUKTAPE_SOURCE_DIR}/duktape.h ${DUKTAPE_BUILD_DIR}/duktape.h COPYONLY)
configure_file(${DUKTAPE_SOURCE_DIR}/duktape.c ${DUKTAPE_BUILD_DIR}/duktape.c COPYONLY)

add_library(hostkit_duktape OBJECT ${DUKTAPE_BUILD_DIR}/duktape.c)
target_compile_options(hostkit_duktape PRIVATE -w) # not our code
target_sources(hostkit PRIVATE $<TARGET_OBJECTS:hostkit_duktape>)
target_include_directories(hostkit PRIVATE ${DUKTAPE_BUILD_DIR})
target_link_libraries(hostkit PRIVATE m)
