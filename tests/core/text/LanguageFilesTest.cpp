/*
 * Checks the English, French and German language files built into the program, either parsed into
 * a LanguageTable to compare keys and texts or as raw bytes to see line ends and comment lines,
 * which parsing drops. kEnglishEntries is the reference for the English file, and the two
 * translations are then measured against the English keys. A lookup takes the first entry that
 * begins with the key, so the order of entries matters as much as their presence. A new text
 * therefore goes into all three files and kEnglishEntries at the same place, and into
 * kKeysAskedFor if a window asks for it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/EmbeddedLanguages.h"
#include "text/LanguageTable.h"

namespace {

// Parse appends to what a table already holds, so each call starts with a fresh one. Two files in
// one table would leave the second file's texts hidden behind the first's, because a lookup stops
// at the first match. Lines that do not fit the format add no entry and raise no error, so a
// damaged line shows up only as a missing key.
LanguageTable TableOf(std::string_view file) {
    LanguageTable table;
    // A string_view does not promise a terminating zero, so the length must travel with the
    // pointer.
    table.Parse(file.data(), file.size());
    return table;
}

// Drops the texts so that files in different languages can be compared. File order and duplicates
// are kept on purpose: sorting or merging the keys here would hide the very differences the
// translation test looks for.
std::vector<std::string> KeysOf(const LanguageTable& table) {
    std::vector<std::string> keys;
    // The position of the first '[' is also the number of characters before it: 6 for
    // "Btn_OK[OK]", which gives "Btn_OK". A further bracket inside the text comes later and
    // changes nothing. An entry without any bracket would make find return npos and come through
    // whole.
    for (const std::string& entry : table.Entries())
        keys.push_back(entry.substr(0, entry.find('[')));
    return keys;
}

// The English file's entries, in file order.
const std::vector<std::pair<std::string, std::string>> kEnglishEntries = {
    {"Language", "English"},
    {"Main_Window_Title", "Quolmar Syslog"},
    {"RelaySign", "<Relayed>"},
    {"About_Title", "About Quolmar Syslog"},
    {"About1", "Quolmar Syslog 2.4.4"},
    {"About2", "Copyright (C) 2026 Halvane"},
    {"Btn_OK", "OK"},
    {"Btn_Cancel", "Cancel"},
    {"None", "None"},
    {"Log", "Controls"},
    {"LAN_Status", "LAN Status"},
    {"LAN_Tx_Pkt", "TX Packets"},
    {"LAN_Rx_Pkt", "RX Packets"},
    {"WAN_Status", "WAN Status"},
    {"WAN_GWIP", "Geteway IP"},
    {"WAN_IP", "WAN IP"},
    {"WAN_Tx_Pkt", "TX Packets"},
    {"WAN_Rx_Pkt", "RX Packets"},
    {"WAN_Tx_Rate", "TX Rate"},
    {"WAN_Rx_Rate", "RX Rate"},
    {"Static_IP", "Fixed"},
    {"DHCP_Client", "Dynamic"},
    {"ADSL_Status", "ADSL Status"},
    {"ADSL_Mode", "Mode"},
    {"ADSL_State", "State"},
    {"ADSL_UpSpeed", "Up Speed"},
    {"ADSL_DnSpeed", "Down Speed"},
    {"ADSL_SNR", "SNR Margin"},
    {"ADSL_Loop", "Loop Att"},
    {"FireWall_Page", "Firewall Log"},
    {"VPN_Page", "VPN Log"},
    {"User_Access_Page", "User Access Log"},
    {"Call_Log_Page", "Call Log"},
    {"WAN_Log_Page", "WAN Log"},
    {"Budget_Page", "Budget Log"},
    {"Client_Info_Page", "Network Infomation"},
    {"Client_Port_Page", "Net State"},
    {"VR_Title", "Log Viewer"},
    {"VR_LoadFile", "Load"},
    {"VR_Btn_Close", "Close"},
    {"BTN_Record", "Start record"},
    {"BTN_Stop", "Stop"},
    {"BTN_Load", "Load"},
    {"BTN_Clear", "Clear"},
    {"BTN_Setup", "Setup"},
    {"Error_Titel", "Error"},
    {"CAPI_Create_Err", "Failed to create UDP socket."},
    {"Talmo_IP", "IP Address"},
    {"Talmo_MASK", "Mask"},
    {"Talmo_MAC", "MAC"},
    {"On_Line_Router", "On Line Routers"},
    {"Refresh_Btn", "Refresh"},
    {"Host_Name", "Host Name:"},
    {"NIC_Description", "NIC Description:"},
    {"NIC_Information", "NIC Information"},
    {"MAC", "MAC Address:"},
    {"IP", "IP Address:"},
    {"Mask", "Subnet Mask:"},
    {"DNS", "DNS Servers:"},
    {"Default_Gateway", "Default Geteway:"},
    {"DHCP_Server", "DHCP Server:"},
    {"Obtained", "Lease Obtained:"},
    {"Expires", "Lease Expires:"},
    {"Release_Btn", "Release"},
    {"Renew_Btn", "Renew"},
    {"TCP_Port", "Local TCP Port"},
    {"UDP_Port", "Local UDP Port"},
    {"NS_IP", "IP Address"},
    {"NS_Port", "Port"},
    {"NS_Remoteside", "Foreign"},
    {"NS_State", "State"},
    {"NS_CLOSED", "CLOSED"},
    {"NS_LISTEN", "LISTEN"},
    {"NS_SYS_SENT", "SYS_SENT"},
    {"NS_ESTABLISHED", "ESTABLISHED"},
    {"NS_FIN_WAIT1", "FIN_WAIT1"},
    {"NS_FIN_WAIT2", "FIN_WAIT2"},
    {"NS_CLOSE_WAIT", "CLOSE_WAIT"},
    {"NS_CLOSEING", "CLOSEING"},
    {"NS_LAST_ACK", "LAST_ACK"},
    {"NS_TIME_WAIT", "TIME_WAIT"},
    {"NS_DELETE_TCB", "DELETE_TCB"},
    {"SD_TITLE", "Record Data"},
    {"SD_SaveFile", "Save File"},
    {"SD_DataOnly", "Save log data only"},
    {"SD_StartRec", "Start record"},
    {"SD_FileName", "File name:"},
    {"SD_RecTime", "Record Time Limit"},
    {"SD_NoLimit", "No limit"},
    {"SD_Day", "Day"},
    {"SD_Hour", "Hour"},
    {"SD_Minute", "Minute"},
    {"SD_LoadFailed", "Load log file failed."},
    {"SP_TiTle", "Setup"},
    {"SP_LogPort", "Syslog port:"},
    {"SP_MaxMsg", "Max messages stored:"},
    {"SP_Relay", "Relay Messages"},
    {"SP_IP", "IP:"},
    {"SP_Port", "Port:"},
    {"SP_OpenWhenStartup", "Launch syslog on Windows startup"},
    {"Log_Time", "Time"},
    {"Log_Host", "Host"},
    {"Log_Message", "Message"},
    {"SP_LaunchAtLogin", "Launch at log-in"},
    {"SP_TrustedRelays", "Trusted relays:"},
    {"SP_TrustedRelaysTip",
     "Dotted addresses separated by commas, such as 192.168.1.2,192.168.1.3. A relay prefix naming "
     "the router that sent a message is believed only from these senders."},
    {"SP_TrustedRelayEmpty", "The trusted relays hold an empty entry."},
    {"SP_TrustedRelayBad", "The trusted relay \"%1\" is not an IPv4 address."},
    {"SP_TrustedRelayRule",
     "Enter each trusted relay as four numbers from 0 to 255 joined by dots, without leading "
     "zeros, and separate the addresses with commas."},
    {"SP_RelayAddressBad",
     "Enter the relay address as four numbers from 0 to 255 joined by dots, such as 192.168.1.2."},
    {"SP_SaveFailed",
     "The settings could not be saved in %1: %2. The new values hold until the monitor ends."},
    {"SP_ReplaceUnreadable",
     "The settings file %1 cannot be read: %2. Replace it with the new settings? The old file is "
     "kept as %3."},
    {"SP_ReplaceButton", "Replace"},
    {"SP_DefaultsInUse", "Default settings in use: %1 cannot be read (%2)"},
    {"SP_NotARegularFile", "it is not a regular file but a folder, pipe or device"},
    {"SP_FileTooLarge", "it is too large for a settings file"},
    {"SP_NotARegistryFile", "it is not a registry file"},
    {"ML_LowPortAdvice",
     "choose a port of 1024 or more in Setup, or give the monitor the right to bind low ports (see "
     "README)"},
    {"ML_BusyPortAdvice", "choose another port in Setup, or end the program that holds it"},
    {"ML_InvalidPortAdvice", "choose a port from 1 to 65535 in Setup"},
    {"VR_NoLogLines", "%1 holds no log lines."},
    {"VR_CannotRead", "%1 cannot be read: %2."},
    {"VR_NotRegularFile", "it is not a regular file but a folder, pipe or device"},
    {"VR_FileChanged",
     "%1 has changed since it was loaded: rows it no longer holds are shown empty. Load it again "
     "to see it as it is now."},
    {"RF_Title", "Log file"},
    {"RF_SaveFailed", "The log file %1 could not be saved: %2. The file is left as it was."},
    {"RF_StartFailed", "The recording of %3 could not start: %1 cannot be written: %2."},
    {"RF_WriteStopped", "The recording of %3 into %1 has stopped: %2."},
    {"RF_NotRegular", "it is not a regular file but a folder, pipe or device"},
    {"RF_NoLimitLine", "Recording %1 into %2"},
    {"RF_LimitLine", "Recording %1 into %2, %3 left"},
    {"RF_MoreLine", "and %1 more"},
    {"RF_StateName", "Recording state"},
    {"FB_Placeholder", "Filter or find (Ctrl+F)"},
    {"FB_Regex", "Regular expression"},
    {"FB_HideMatching", "Hide matching lines"},
    {"FB_FilterList", "Show only the lines found (off: mark them, F3 goes to the next)"},
    {"FB_Close", "Close the filter"},
    {"FB_Counts", "%1 of %2 lines"},
    {"FB_Pause", "Pause"},
    {"FB_NewLines", "%1 new lines"},
    {"FB_CopyRows", "Copy"},
    {"FB_CopyMessage", "Copy message only"},
    {"FB_ExportRows", "Export shown lines..."},
    {"FB_ExportFailed", "The lines could not be exported to %1: %2."},
    {"VW_Follow", "Follow"},
    {"VW_AllTab", "All"},
    {"VW_TipFollow", "Shows at the top, a few times a second, the entries appended to the most recently loaded file, as a running recording writes them"},
    {"FD_Sev0", "Emergency"},
    {"FD_Sev1", "Alert"},
    {"FD_Sev2", "Critical"},
    {"FD_Sev3", "Error"},
    {"FD_Sev4", "Warning"},
    {"FD_Sev5", "Notice"},
    {"FD_Sev6", "Info"},
    {"FD_Sev7", "Debug"},
    {"FD_SeverityTitle", "Severity"},
    {"FD_ReceivedTitle", "Received"},
    {"WT_SilentSince", "(silent since %1)"},
    {"WT_LastHeard", "Last heard: %1"},
    {"WT_ClockBehind", "Router clock: %1 min behind"},
    {"WT_ClockAhead", "Router clock: %1 min ahead"},
    {"WT_Counters", "Lines: %1 (firewall %2, VPN %3, user access %4, calls %5, WAN %6); status reports: %7; dropped from full lists: %8"},
    {"WT_WentSilent", "%1 has gone silent: nothing heard since %2."},
    {"WT_CameBack", "%1 is sending again."},
    {"LH_Column", "Logging here"},
    {"LH_Yes", "yes"},
    {"LH_No", "no"},
    {"TR_Tab", "Trends"},
    {"TR_WanChart", "WAN rate"},
    {"TR_LanChart", "LAN packets/s"},
    {"TR_AdslChart", "ADSL line, dB"},
    {"TR_WanSent", "WAN sent"},
    {"TR_WanReceived", "WAN received"},
    {"TR_LanSent", "LAN sent"},
    {"TR_LanReceived", "LAN received"},
    {"TR_SnrMargin", "SNR margin"},
    {"TR_Attenuation", "Attenuation"},
    {"FP_Empty", "%1 is empty, but forwarding needs it."},
    {"FP_NotAHost", "%1 \"%2\" is neither a host name nor an address."},
    {"FP_NotAPort", "%1 \"%2\" is not a port number (1-65535)."},
    {"FP_UnknownTransport", "%1 \"%2\" is not a transport: udp, tcp or tls."},
    {"FP_UnknownFormat", "%1 \"%2\" is not a message format: rfc5424 or rfc3164."},
    {"FP_FileUnreadable", "%1 \"%2\" is not a regular file that can be read."},
    {"FP_CertificateAlone", "%1 is empty: a certificate needs its key, and a key its certificate."},
    {"FP_NoCertificate", "%1 \"%2\" holds no certificate in PEM form."},
    {"FP_NoKey", "%1 \"%2\" holds no private key in PEM form that matches the certificate."},
    {"FS_Group", "Forwarding"},
    {"FS_Enable", "Forward every line to a syslog server"},
    {"FS_Server", "Server"},
    {"FS_Port", "Port"},
    {"FS_Transport", "Transport"},
    {"FS_Format", "Format"},
    {"FS_Rfc5424", "RFC 5424"},
    {"FS_Rfc3164", "RFC 3164 (older servers)"},
    {"FS_CaFile", "CA certificates"},
    {"FS_CertFile", "Client certificate"},
    {"FS_KeyFile", "Client key"},
    {"FS_ChooseCa", "Choose the CA certificates file"},
    {"FS_ChooseCert", "Choose the client certificate file"},
    {"FS_ChooseKey", "Choose the client key file"},
    {"FS_PemFiles", "PEM files"},
    {"FS_AllFiles", "All files"},
};

// Every key a window asks for, spelled as the window spells it.
const std::vector<std::string> kKeysAskedFor = {
    "Main_Window_Title",
    "RelaySign",
    "About_Title",
    "About1",
    "About2",
    "Btn_OK",
    "Btn_Cancel",
    "Log",
    "LAN_Status",
    "LAN_Tx_Pkt",
    "LAN_Rx_Pkt",
    "WAN_Status",
    "WAN_GWIP",
    "WAN_IP",
    "WAN_Tx_Pkt",
    "WAN_Rx_Pkt",
    "WAN_Tx_Rate",
    "WAN_Rx_Rate",
    "Static_IP",
    "DHCP_Client",
    "ADSL_Status",
    "ADSL_Mode",
    "ADSL_State",
    "ADSL_UpSpeed",
    "ADSL_DnSpeed",
    "ADSL_SNR",
    "ADSL_Loop",
    "FireWall_Page",
    "VPN_Page",
    "User_Access_Page",
    "Call_Log_Page",
    "WAN_Log_Page",
    "Client_Info_Page",
    "Client_Port_Page",
    "VR_Title",
    "VR_LoadFile",
    "VR_Btn_Close",
    "BTN_Record",
    "BTN_Stop",
    "BTN_Load",
    "BTN_Clear",
    "BTN_Setup",
    "Error_Titel",
    "CAPI_Create_Err",
    "Talmo_IP",
    "Talmo_MASK",
    "Talmo_MAC",
    "On_Line_Router",
    "Refresh_Btn",
    "Host_Name",
    "NIC_Description",
    "NIC_Information",
    "MAC",
    "IP",
    "MASK",
    "DNS",
    "Default_Gateway",
    "DHCP_Server",
    "Obtained",
    "Expires",
    "TCP_Port",
    "UDP_Port",
    "NS_IP",
    "NS_Port",
    "NS_Remoteside",
    "NS_State",
    "NS_CLOSED",
    "NS_LISTEN",
    "NS_SYS_SENT",
    "NS_ESTABLISHED",
    "NS_FIN_WAIT1",
    "NS_FIN_WAIT2",
    "NS_CLOSE_WAIT",
    "NS_CLOSEING",
    "NS_LAST_ACK",
    "NS_TIME_WAIT",
    "NS_DELETE_TCB",
    "SD_Title",
    "SD_SaveFile",
    "SD_DataOnly",
    "SD_StartRec",
    "SD_FileName",
    "SD_RecTime",
    "SD_NoLimit",
    "SD_Day",
    "SD_Hour",
    "SD_Minute",
    "SD_LoadFailed",
    "SP_TiTle",
    "SP_LogPort",
    "SP_MaxMsg",
    "SP_Relay",
    "SP_IP",
    "SP_Port",
    "SP_OpenWhenStartup",
    "Log_Time",
    "Log_Host",
    "Log_Message",
    "SP_LaunchAtLogin",
    "SP_TrustedRelays",
    "SP_TrustedRelaysTip",
    "SP_TrustedRelayEmpty",
    "SP_TrustedRelayBad",
    "SP_TrustedRelayRule",
    "SP_RelayAddressBad",
    "SP_SaveFailed",
    "SP_ReplaceUnreadable",
    "SP_ReplaceButton",
    "SP_DefaultsInUse",
    "SP_NotARegularFile",
    "SP_FileTooLarge",
    "SP_NotARegistryFile",
    "ML_LowPortAdvice",
    "ML_BusyPortAdvice",
    "ML_InvalidPortAdvice",
    "VR_NoLogLines",
    "VR_CannotRead",
    "VR_NotRegularFile",
    "VR_FileChanged",
    "RF_Title",
    "RF_SaveFailed",
    "RF_StartFailed",
    "RF_WriteStopped",
    "RF_NotRegular",
    "RF_NoLimitLine",
    "RF_LimitLine",
    "RF_MoreLine",
    "RF_StateName",
    "FB_Placeholder",
    "FB_Regex",
    "FB_HideMatching",
    "FB_FilterList",
    "FB_Close",
    "FB_Counts",
    "FB_Pause",
    "FB_NewLines",
    "FB_CopyRows",
    "FB_CopyMessage",
    "FB_ExportRows",
    "FB_ExportFailed",
    "VW_Follow",
    "VW_AllTab",
    "VW_TipFollow",
    "FD_Sev0",
    "FD_Sev1",
    "FD_Sev2",
    "FD_Sev3",
    "FD_Sev4",
    "FD_Sev5",
    "FD_Sev6",
    "FD_Sev7",
    "FD_SeverityTitle",
    "FD_ReceivedTitle",
    "WT_SilentSince",
    "WT_LastHeard",
    "WT_ClockBehind",
    "WT_ClockAhead",
    "WT_Counters",
    "WT_WentSilent",
    "WT_CameBack",
    "LH_Column",
    "LH_Yes",
    "LH_No",
    "TR_Tab",
    "TR_WanChart",
    "TR_LanChart",
    "TR_AdslChart",
    "TR_WanSent",
    "TR_WanReceived",
    "TR_LanSent",
    "TR_LanReceived",
    "TR_SnrMargin",
    "TR_Attenuation",
    "FP_Empty",
    "FP_NotAHost",
    "FP_NotAPort",
    "FP_UnknownTransport",
    "FP_UnknownFormat",
    "FP_FileUnreadable",
    "FP_CertificateAlone",
    "FP_NoCertificate",
    "FP_NoKey",
    "FS_Group",
    "FS_Enable",
    "FS_Server",
    "FS_Port",
    "FS_Transport",
    "FS_Format",
    "FS_Rfc5424",
    "FS_Rfc3164",
    "FS_CaFile",
    "FS_CertFile",
    "FS_KeyFile",
    "FS_ChooseCa",
    "FS_ChooseCert",
    "FS_ChooseKey",
    "FS_PemFiles",
    "FS_AllFiles",
};

// Ignores case as the table's lookup does, but compares whole keys where the lookup is content
// with a beginning. "MASK" equals "Mask" and "SD_Title" equals "SD_TITLE", while "Log" does not
// equal "Log_Time". That stricter match is what lets the test below tell a key's own entry from
// another one that merely starts the same way.
bool SameKeyIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes must be compared first: this form of std::equal takes no end for the second range
    // and would read past a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // toupper is defined only for EOF and values an unsigned char can hold. Where char
               // is signed, a byte above 0x7F would arrive negative without the cast.
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// Compares the whole list at once, so a missing, extra, moved or reworded entry fails. A
// deliberate change to the English file has to be repeated in kEnglishEntries, including any odd
// spelling, since the texts must match byte for byte.
TEST(LanguageFiles, EnglishHoldsEveryEntryInOrder) {
    std::vector<std::string> expected;
    // Rebuilds the form in which the table stores an entry: the key, then the text in brackets
    // with the blanks between them gone. The pair "Btn_OK" and "OK" becomes "Btn_OK[OK]".
    for (const auto& [key, text] : kEnglishEntries) expected.push_back(key + "[" + text + "]");
    EXPECT_EQ(LanguageTable::FromEnglishFile().Entries(), expected);
}

// Guards against one key shadowing another. GetText accepts the first entry that begins with the
// key, so asking for "Log" gives "Controls" only because that entry stands ahead of "Log_Time",
// "Log_Host" and "Log_Message". Moving it behind them would make the lookup return "Time" with no
// sign of an error, and this test is where that would show.
TEST(LanguageFiles, EveryKeyAskedForFindsItsOwnEntry) {
    const LanguageTable table = LanguageTable::FromEnglishFile();
    for (const std::string& asked : kKeysAskedFor) {
        // Finds the entry by its full key, independently of the table, so the expected text does
        // not depend on the lookup under test. Case is ignored because two keys are asked for in
        // another spelling than the file's: "MASK" for "Mask" and "SD_Title" for "SD_TITLE".
        const auto own =
            std::find_if(kEnglishEntries.begin(), kEnglishEntries.end(),
                         [&](const auto& e) { return SameKeyIgnoringCase(e.first, asked); });
        // Has to be an ASSERT: going on with the end iterator would dereference it in the next
        // check. The key is printed because the loop would otherwise not say which one failed.
        ASSERT_NE(own, kEnglishEntries.end()) << asked;
        // An EXPECT lets the loop run on, so one run lists every key that is answered with another
        // entry's text.
        EXPECT_EQ(table.GetText(asked), own->second) << asked;
    }
    // The file has NS_SYS_SENT but no entry beginning with NS_SYS_RCVD, so the lookup answers with
    // the marker for a missing key, "####". Adding such an entry to the file means changing this
    // line too.
    EXPECT_EQ(table.GetText("NS_SYS_RCVD"), "####");
}

// Order is part of the check because lookups depend on it. If only the German file had "Log_Time"
// ahead of "Log", the key "Log" would give the wrong text in German alone, and no test of the
// English file would notice. The keys must also agree in case, although a lookup would forgive
// that.
TEST(LanguageFiles, TranslationsHoldTheSameKeysInTheSameOrder) {
    // The English keys come from the embedded file and not from kEnglishEntries, so this test
    // compares the files with each other. Whether the English file itself is right is settled by
    // the tests above.
    const std::vector<std::string> english = KeysOf(TableOf(EnglishLanguageFile()));
    EXPECT_EQ(KeysOf(TableOf(FrenchLanguageFile())), english);
    EXPECT_EQ(KeysOf(TableOf(GermanLanguageFile())), english);
}

// The table hands out the file's bytes as they stand, with no conversion to UTF-8. The expected
// texts are therefore written as code page 1252 bytes, one byte for each accented letter. A file
// saved again as UTF-8 would hold two bytes there, C3 A7 instead of E7, and fail.
TEST(LanguageFiles, TranslationsCarryTheirOwnTitlesInCodePage1252) {
    const LanguageTable french = TableOf(FrenchLanguageFile());
    EXPECT_EQ(french.GetText("Main_Window_Title"), "Olvex Syslog");
    // The literal is split because a hex escape swallows every hex digit that follows. Written in
    // one piece, the 'a' of "ais" would be read as part of the escape, giving E7A instead of E7.
    EXPECT_EQ(french.GetText("Language"),
              "Fran\xE7"
              "ais");
    const LanguageTable german = TableOf(GermanLanguageFile());
    EXPECT_EQ(german.GetText("Main_Window_Title"), "Marlune Syslog");
    // Split for the same reason: the 'e' of "en" is a hex digit and would turn DF into DFE.
    EXPECT_EQ(german.GetText("VR_Btn_Close"),
              "Schlie\xDF"
              "en");
    // The wording is left open and only a difference is required, so an About2 line copied from
    // one translation into the other fails here.
    EXPECT_NE(french.GetText("About2"), german.GetText("About2"));
}

// A checkout that turned CR LF into LF would leave each file one single line.
TEST(LanguageFiles, EveryLineEndsInCarriageReturnLineFeed) {
    // All three files are checked because the parser takes only the pair CR LF as a line break. A
    // lone LF or CR is an ordinary byte to it, so neighbouring lines would run together and their
    // entries would merge or vanish.
    for (std::string_view file :
         {EnglishLanguageFile(), FrenchLanguageFile(), GermanLanguageFile()}) {
        // With fewer than two bytes, size() - 2 would wrap around to a huge position and substr
        // would throw, so the test stops here first.
        ASSERT_GE(file.size(), 2u);
        // The loop below accepts a file whose last line has no line end at all, so the closing
        // pair needs a check of its own.
        EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
        for (size_t i = 0; i < file.size(); ++i) {
            // Each LF needs a CR before it and each CR an LF after it; other bytes pass both
            // halves. In "a\r\nb" bytes 1 and 2 vouch for each other, while "a\nb" fails at byte
            // 1. The tests on i come first in each half, so that an LF at the very start or a CR
            // at the very end counts as wrong without reading outside the file.
            const bool crlf = (file[i] != '\n' || (i > 0 && file[i - 1] == '\r')) &&
                              (file[i] != '\r' || (i + 1 < file.size() && file[i + 1] == '\n'));
            // ASSERT stops at the first bad byte. A file with converted line ends would otherwise
            // report a failure for each of its lines.
            ASSERT_TRUE(crlf) << "at byte " << i;
        }
    }
}

// Parsing skips comment lines, so no table can show whether they are still there. This test reads
// the raw bytes instead.
TEST(LanguageFiles, EnglishOpensAndClosesWithItsCommentLines) {
    const std::string_view file = EnglishLanguageFile();
    // The second line is a semicolon followed by one blank, so an editor that strips trailing
    // blanks breaks this check. The empty line after the header belongs to it as well.
    EXPECT_TRUE(file.starts_with("; SysLog language file\r\n; \r\n; English version\r\n\r\n"));
    // The leading line break makes sure that the closing comment starts a line of its own and is
    // not the tail of an entry.
    EXPECT_TRUE(file.ends_with("\r\n; End of language file\r\n"));
}

}  // namespace
