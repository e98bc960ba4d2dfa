// The framework's non-GUI classes in one include.
#pragma once
#include "archive.h"
#include "cstring.h"
#include "exceptions.h"
#include "file.h"
#include "mem_file.h"
