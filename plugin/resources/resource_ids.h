/* Identifiers of the module's dialog templates and of their items, shared by
   dialogs.rc and the C++ code so each number is written once. Plain #defines:
   the resource compiler reads this file too. */
#ifndef FENWARP_RESOURCE_IDS_H
#define FENWARP_RESOURCE_IDS_H

/* Templates. */
#define IDD_SETTINGS 16000
#define IDD_ABOUT 16050
#define IDD_ERROR 16051

/* The error-message list: entry n is the string IDS_ERROR_LIST + n (strings.rc). */
#define IDS_ERROR_LIST 16060

/* Items without an identifier. */
#define IDC_NONE -1

/* Settings dialog. The radio buttons read 4, 6, 5 from top to bottom. */
#define IDC_SETTINGS_APPLY 1
#define IDC_SETTINGS_CANCEL 2
#define IDC_SETTINGS_APP_LIST 3
#define IDC_SETTINGS_VECTOR_ONLY 4
#define IDC_SETTINGS_WIZARD 5
#define IDC_SETTINGS_DIRECT 6
#define IDC_SETTINGS_OPTIMISE 7
#define IDC_SETTINGS_TYPE_FRAME 8
#define IDC_SETTINGS_PROMPT 9

/* About dialog. */
#define IDC_ABOUT_OK 1

/* "Plug-in Error" dialog. */
#define IDC_ERROR_OK 1
#define IDC_ERROR_MESSAGE 2
#define IDC_ERROR_CODE 3
#define IDC_ERROR_ICON_FRAME 4

/* List set-up value passed before the entries are added. */
#define ADM_LIST_MENU_ID 800

#endif
