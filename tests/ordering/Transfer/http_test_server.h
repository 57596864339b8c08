#pragma once
// The order service and proxy of the upload tests live with the other test supports.
#include "tests/support/http_test_server.h"
