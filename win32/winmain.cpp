/*
 * Exits with 0 if the form's client width is positive, else 1.
 */
#include "form/mainunit_form.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return MainFormWindow.clientWidth > 0 ? 0 : 1;
}
