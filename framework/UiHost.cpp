/*
 * Keeps one process-wide host pointer, which is never deleted here.
 */
#include "framework/UiHost.h"

namespace {
CUiHost* g_host = nullptr;
}

void SetUiHost(CUiHost* host)
{
    g_host = host;
}

CUiHost* UiHost()
{
    return g_host;
}
