#pragma once

// Shared by the resource script and the code.
#define IDI_RESISTORCODE 1
#define IDA_MAINFORM 1
#define IDM_COPYLINE 40001
