// The framework's window classes in one include.
#pragma once
#include "afx.h"
#include "cmd_target.h"
#include "collections.h"
#include "dc.h"
#include "gdi_objects.h"
#include "handle_map.h"
#include "menu.h"
#include "shared_file.h"
#include "win_app.h"
#include "win_thread.h"
#include "wnd.h"
