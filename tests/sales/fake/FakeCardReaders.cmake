# The fake card-reader libraries of the card tests: one module per model, built from one
# source, each in its own folder so the tests can point Default.ini at it.
set(jxc_fake_card_models HCE300 YLE300 YLE4442 MWRF32 DKQ116D DKQA16D JBC2900)
set(jxc_fake_card_defs)
foreach(m ${jxc_fake_card_models})
  string(TOLOWER ${m} lm)
  add_library(fake_card_${lm} MODULE ${CMAKE_CURRENT_LIST_DIR}/FakeCardReader.cpp)
  target_compile_definitions(fake_card_${lm} PRIVATE FAKE_MODEL_${m})
  set_target_properties(fake_card_${lm} PROPERTIES
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fakecard/${lm})
  list(APPEND jxc_fake_card_defs FAKE_CARD_${m}="$<TARGET_FILE:fake_card_${lm}>")
endforeach()
# An HCE300 library that lacks one of the entries the program checks.
add_library(fake_card_hce300_short MODULE ${CMAKE_CURRENT_LIST_DIR}/FakeCardReader.cpp)
target_compile_definitions(fake_card_hce300_short PRIVATE FAKE_MODEL_HCE300 FAKE_OMIT_ONE_ENTRY)
set_target_properties(fake_card_hce300_short PROPERTIES
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fakecard/hce300_short)
list(APPEND jxc_fake_card_defs FAKE_CARD_HCE300_SHORT="$<TARGET_FILE:fake_card_hce300_short>")
