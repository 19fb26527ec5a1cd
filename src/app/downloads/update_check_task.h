#pragma once
// The start-up update check as a task: the manifest (or none) comes back as UpdateChecked.
#include "app/app.h"
#include "app/platform_op.h"

Task check_for_update_task();
