/* A stand-in consultation program for Windows, of plain Win32 and in a
 * process of its own: a top-level window captioned 醫師問診作業 that starts
 * minimised and, each time the clipboard changes and each time the window
 * is brought back or activated, writes to the file named on its command
 * line (UTF-8) what the clipboard holds and whether the window is back and
 * in front. The hand-off fills the clipboard first and then raises the
 * window, each in its own time: the last report says where it ended. */
#include <stdio.h>
#include <windows.h>

static const wchar_t *reportPath;

static void report(HWND window)
{
    wchar_t text[512] = L"";
    if (OpenClipboard(window)) {
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        const wchar_t *held = data ? (const wchar_t *)GlobalLock(data) : NULL;
        if (held) {
            lstrcpynW(text, held, 512);
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    char utf8[2048];
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL);
    FILE *file = _wfopen(reportPath, L"wb");
    if (!file)
        return;
    fprintf(file, "clipboard=%s\nrestored=%d\nforeground=%d\n", utf8, !IsIconic(window),
            GetForegroundWindow() == window);
    fclose(file);
    SetWindowTextW(window, L"醫師問診作業");
    InvalidateRect(window, NULL, TRUE);
}

static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    switch (message) {
    case WM_CLIPBOARDUPDATE:
        report(window);
        return 0;
    case WM_SIZE:
    case WM_ACTIVATE: {
        const LRESULT result = DefWindowProcW(window, message, w, l);
        report(window);
        return result;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        wchar_t text[512] = L"";
        if (OpenClipboard(window)) {
            HANDLE data = GetClipboardData(CF_UNICODETEXT);
            const wchar_t *held = data ? (const wchar_t *)GlobalLock(data) : NULL;
            if (held) {
                lstrcpynW(text, held, 512);
                GlobalUnlock(data);
            }
            CloseClipboard();
        }
        TextOutW(dc, 10, 10, text, lstrlenW(text));
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

int wmain(int argc, wchar_t **argv)
{
    if (argc < 2)
        return 2;
    reportPath = argv[1];
    WNDCLASSW type = {0};
    type.lpfnWndProc = procedure;
    type.hInstance = GetModuleHandleW(NULL);
    type.lpszClassName = L"ConsultationStandIn";
    type.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    type.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
    RegisterClassW(&type);
    HWND window = CreateWindowW(type.lpszClassName, L"醫師問診作業", WS_OVERLAPPEDWINDOW, 40, 40, 360, 160, NULL, NULL,
                                type.hInstance, NULL);
    ShowWindow(window, SW_SHOWMINIMIZED);
    AddClipboardFormatListener(window);
    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
