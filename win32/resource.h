#pragma once

// Shared by the resource script and the code.
#define IDI_RESISTORCODE 1
#define IDA_MAINFORM 1
#define IDM_COPYLINE 40001
#define IDM_PASTEVALUE 40002
#define IDM_ENTERVALUE 40003
#define IDM_OPENPHOTO 40004
#define IDA_PHOTOFORM 2
