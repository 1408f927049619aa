#pragma once
// A unique, empty folder per test, removed with everything in it afterwards.
#include "tests/support/temp_dir.h"

namespace game::test {

using TempDir = quellaro::test::TempDir;

}  // namespace game::test
