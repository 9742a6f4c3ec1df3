// On Windows the tool's library holds its backend (tools/tool_backend_win32.cpp).
