// main() of the integration programs: a child run executes its case, any
// other run executes the tests.
#include <gtest/gtest.h>

#include "child_process.h"

int main(int argc, char** argv) {
  int exit_code = 0;
  if (qln_test::MaybeRunChild(&exit_code))
    return exit_code;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
