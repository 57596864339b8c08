# Sourced by test.sh and fuzz.sh: the one tree in which the tests and the fuzz targets are
# built, build/test. clang, so that libFuzzer's instrumentation and the tests share one build
# of every library; AddressSanitizer and UndefinedBehaviorSanitizer throughout; line tables
# only, which is all the sanitizers' stack traces need; lld, which links the sanitized programs
# in a fraction of the time of the default linker. Sets test_tree and test_tree_options.
test_tree="$root/build/test"
cxx=$(command -v clang++-14 || command -v clang++)
cc=$(command -v clang-14 || command -v clang)
lld=$(command -v ld.lld-14 || command -v ld.lld)
test_tree_options=(-DCMAKE_BUILD_TYPE=Debug -DQX_SANITIZE=ON -DQX_FUZZ=ON
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc"
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only"
  -DCMAKE_EXE_LINKER_FLAGS="--ld-path=$lld" -DCMAKE_SHARED_LINKER_FLAGS="--ld-path=$lld"
  -DCMAKE_MODULE_LINKER_FLAGS="--ld-path=$lld")
