// The dispatcher: one table from opcode to handler. Every opcode from -1 to 149 has a row
// (38, 78, 88 and 89 have no instruction); 9999 is the slot instruction. Handlers of
// subsystems that are not built yet are listed in unbuilt_handlers.cpp.
#include <array>
#include <cstring>

#include "executive/main_executive.h"
#include "executive/opcode_table.h"

namespace {

using Handler = void (MainExecutive::*)();

// One instruction of the script language. Handlers take no arguments and return nothing: they
// fetch their operands from the current line and act on the MainExecutive they are called on.
struct OpcodeRow {
    int32_t code;
    // Null together with the handler in a row that has no instruction. Such a row still has to
    // exist, because rows are found by position.
    const char* name;
    Handler handler;
};

using E = MainExecutive;

// The order of the rows matters, as FindRow computes an index instead of searching. To add code
// 150, put its row just before the 9999 row and raise kLastTableCode to 150; otherwise the
// static_assert stops the build. Several codes may share one handler, as 4 to 7 do with
// OpArithmetic, and current_opcode is set before the call, so a handler can tell which of them is
// running. Names should stay distinct, since OpcodeByName returns the first row that matches.
constexpr OpcodeRow kRows[] = {
    {-1, "Text", &E::OpTextLine},
    {0, "Jump", &E::OpJumpScript},
    {1, "GotoLine", &E::OpGotoLine},
    {2, "CallScript", &E::OpCallScript},
    {3, "Let", &E::OpLet},
    {4, "Add", &E::OpArithmetic},
    {5, "Subtract", &E::OpArithmetic},
    {6, "Multiply", &E::OpArithmetic},
    {7, "Divide", &E::OpArithmetic},
    {8, "IfCompare", &E::OpIfCompare},
    {9, "Else", &E::OpElse},
    {10, "EndIf", &E::OpEndIf},
    {11, "JumpToScriptLine", &E::OpJumpToScriptLine},
    {12, "ShowPicture", &E::OpShowPicture},
    {13, "ShowMessageWindow", &E::OpShowMessageWindow},
    {14, "RedrawAll", &E::OpRedrawAll},
    {15, "ErasePicture", &E::OpErasePicture},
    {16, "FillScreen", &E::OpFillScreen},
    {17, "BeginVariableChoices", &E::OpBeginVariableChoices},
    {18, "ChoiceValue", &E::OpChoiceValue},
    {19, "ShowChoicesToVariable", &E::OpShowChoicesToVariable},
    {20, "LoadAnimation", &E::OpLoadAnimation},
    {21, "BeginJumpChoices", &E::OpBeginJumpChoices},
    {22, "ChoiceValue2", &E::OpChoiceValue},
    {23, "ShowChoices", &E::OpShowChoices},
    {24, "FinishMessage", &E::FinishMessage},
    {25, "QueueRemovePicture", &E::OpQueueRemovePicture},
    {26, "ReplaceQueuedPictures", &E::OpReplaceQueuedPictures},
    {27, "ReleaseAnimation", &E::OpReleaseAnimation},
    {28, "ShowClickableMap", &E::OpShowClickableMap},
    {29, "HideMessageWindow", &E::OpHideMessageWindow},
    {30, "FinishPendingMessage", &E::OpFinishPendingMessage},
    {31, "Wait", &E::OpWait},
    {32, "CommitWithTransition", &E::OpCommitWithTransition},
    {33, "ClearRegionGroup", &E::OpClearRegionGroup},
    {34, "WriteGlobalSave", &E::OpWriteGlobalSave},
    {35, "ClearAllWithTransition", &E::OpClearAllWithTransition},
    {36, "ShowClickableMapEnabledOnly", &E::OpShowClickableMapEnabledOnly},
    {37, "MarkButton", &E::OpMarkButton},
    {38, nullptr, nullptr},
    {39, "HoldPicture", &E::OpHoldPicture},
    {40, "BeginPopupVariableChoices", &E::OpBeginPopupVariableChoices},
    {41, "PopupChoiceValue", &E::OpPopupChoiceValue},
    {42, "ShowPopupChoicesToVariable", &E::OpShowPopupChoicesToVariable},
    {43, "PlayVoice", &E::OpPlayVoice},
    {44, "PlayBgmFile", &E::OpPlayBgmFile},
    {45, "StopBgmFile", &E::OpStopBgmFile},
    {46, "PlaySe", &E::OpPlaySe},
    {47, "HiddenLayersOn", &E::OpHiddenLayersOn},
    {48, "HiddenLayersOff", &E::OpHiddenLayersOff},
    {49, "ClearHiddenLayers", &E::OpClearHiddenLayers},
    {50, "WaitInputJump", &E::OpWaitInputJump},
    {51, "DisableClickWaitIcon", &E::DisableClickWaitIcon},
    {52, "EnableClickWaitIcon", &E::EnableClickWaitIcon},
    {53, "BacklogBack", &E::OpBacklogBack},
    {54, "EndTextAndReturn", &E::OpEndTextAndReturn},
    {55, "SaveMessageState", &E::OpSaveMessageState},
    {56, "RedrawMessageWindow", &E::OpRedrawMessageWindow},
    {57, "RestoreMessageState", &E::OpRestoreMessageState},
    {58, "StartSkip", &E::OpStartSkip},
    {59, "SetSaveTitle", &E::OpSetSaveTitle},
    {60, "StoreString", &E::OpStoreString},
    {61, "ClearMessage", &E::OpClearMessage},
    {62, "Return", &E::OpReturn},
    {63, "SaveMenu", &E::OpSaveMenu},
    {64, "LoadMenu", &E::OpLoadMenu},
    {65, "ConfirmReturnToTitle", &E::OpConfirmReturnToTitle},
    {66, "WhiteFlash", &E::OpWhiteFlash},
    {67, "Quake", &E::OpQuake},
    {68, "WindowOn", &E::OpWindowOn},
    {69, "WindowOff", &E::OpWindowOff},
    {70, "PageBreak", &E::OpPageBreak},
    {71, "Quit", &E::OpQuit},
    {72, "PlayMovie", &E::OpPlayMovie},
    {73, "FadeOutBgmFile", &E::OpFadeOutBgmFile},
    {74, "ResetToTitle", &E::ResetToTitle},
    {75, "SysStop", &E::OpSysStop},
    {76, "ReturnTwice", &E::OpReturnTwice},
    {77, "DeclareLocal", &E::OpDeclareLocal},
    {78, nullptr, nullptr},
    {79, "EnterLayerChangeMode", &E::OpEnterLayerChangeMode},
    {80, "UseTextArea2", &E::OpUseTextArea2},
    {81, "UseTextArea1", &E::OpUseTextArea1},
    {82, "TextArea2", &E::OpTextArea2},
    {83, "TextArea1", &E::OpTextArea1},
    {84, "RestoreTextArea", &E::OpRestoreTextArea},
    {85, "QuickSave", &E::OpQuickSave},
    {86, "QuickLoad", &E::OpQuickLoad},
    {87, "WaitClick", &E::OpWaitClick},
    {88, nullptr, nullptr},
    {89, nullptr, nullptr},
    {90, "PopupCancelValue", &E::OpPopupCancelValue},
    {91, "BeginPopupJumpChoices", &E::OpBeginPopupJumpChoices},
    {92, "PopupChoiceValue2", &E::OpPopupChoiceValue},
    {93, "ShowPopupChoices", &E::OpShowPopupChoices},
    {94, "PopupCancelValue2", &E::OpPopupCancelValue},
    {95, "BacklogForward", &E::OpBacklogForward},
    {96, "HideClickableMap", &E::OpHideClickableMap},
    {97, "StopVoice", &E::OpStopVoice},
    {98, "StopSe", &E::OpStopSe},
    {99, "ReplayBacklogVoice", &E::OpReplayBacklogVoice},
    {100, "WaitInputWithTimeout", &E::OpWaitInputWithTimeout},
    {101, "LockInput", &E::OpLockInput},
    {102, "UnlockInput", &E::OpUnlockInput},
    {103, "PauseAnimations", &E::OpPauseAnimations},
    {104, "ResumeAnimations", &E::OpResumeAnimations},
    {105, "SetGreyscaleLayer", &E::OpSetGreyscaleLayer},
    {106, "ClearGreyscaleLayer", &E::OpClearGreyscaleLayer},
    {107, "DisableRightClickMenu", &E::OpDisableRightClickMenu},
    {108, "EnableRightClickMenu", &E::OpEnableRightClickMenu},
    {109, "PlayVoiceWait", &E::OpPlayVoiceWait},
    {110, "ColourFlash", &E::OpColourFlash},
    {111, "ZoomFlash", &E::OpZoomFlash},
    {112, "ZoomTransition", &E::OpZoomTransition},
    {113, "StampTransition", &E::OpStampTransition},
    {114, "SetBgVoice", &E::OpSetBgVoice},
    {115, "GetSlotState", &E::OpGetSlotState},
    {116, "LeaveSkip", &E::OpLeaveSkip},
    {117, "SkipToNextChoice", &E::OpSkipToNextChoice},
    {118, "NoMoreChoices", &E::OpNoMoreChoices},
    {119, "AskSkipToUnread", &E::OpAskSkipToUnread},
    {120, "SetLayerSwitchOn", &E::OpSetLayerSwitchOn},
    {121, "SetLayerSwitchOff", &E::OpSetLayerSwitchOff},
    {122, "SetClickJump", &E::OpSetClickJump},
    {123, "ClearClickJump", &E::OpClearClickJump},
    {124, "ArraySet", &E::OpArraySet},
    {125, "ArrayGet", &E::OpArrayGet},
    {126, "RestoreAfterMenu", &E::OpRestoreAfterMenu},
    {127, "BeginPopupChoicesEx", &E::OpBeginPopupChoicesEx},
    {128, "PopupChoiceValueExtra", &E::OpPopupChoiceValueExtra},
    {129, "ShowPopupChoicesVarOnly", &E::OpShowPopupChoicesVarOnly},
    {130, "RestoreAutoMode", &E::OpRestoreAutoMode},
    {131, "CrossFadeStream", &E::OpCrossFadeStream},
    {132, "FadeOutStream", &E::OpFadeOutStream},
    {133, "OpenItemListPanel", &E::OpOpenItemListPanel},
    {134, "BeginSelectpopChoices", &E::OpBeginSelectpopChoices},
    {135, "SelectpopChoiceValue", &E::OpSelectpopChoiceValue},
    {136, "ShowSelectpopChoicesToVariable", &E::OpShowSelectpopChoicesToVariable},
    {137, "ReadTableCell", &E::OpReadTableCell},
    {138, "PlayStreamOnce", &E::OpPlayStreamOnce},
    {139, "IfExpression", &E::OpIfExpression},
    {140, "ShowNumber", &E::OpShowNumber},
    {141, "GaugeFromRight", &E::OpGaugeFromRight},
    {142, "GaugeFromLeft", &E::OpGaugeFromLeft},
    {143, "WaitSinceLast", &E::OpWaitSinceLast},
    {144, "SetValueRegister", &E::OpSetValueRegister},
    {145, "Interpolate", &E::OpInterpolate},
    {146, "Random", &E::OpRandom},
    {147, "ArrayCopy", &E::OpArrayCopy},
    {148, "WaitPumpFades", &E::OpWaitPumpFades},
    {149, "CaptureBuffers", &E::OpCaptureBuffers},
    {9999, "SlotCommand", &E::OpSlotCommand},
};

// 152 at present: 151 rows for the codes -1 to 149, and one for 9999.
constexpr size_t kRowCount = sizeof kRows / sizeof kRows[0];
// The highest code found by index. It has to change together with the rows, because both the range
// test in FindRow and the count in RowsInOrder are built on it.
constexpr int32_t kLastTableCode = 149;

// The row of a code, or nullptr.
const OpcodeRow* FindRow(int32_t code) {
    // 9999 lies far outside the indexed range, so it is tested first and mapped to the last row.
    // That is why its row must stay at the end of the table.
    if (code == 9999) return &kRows[kRowCount - 1];
    // This must come before the conversion to size_t below, where a code such as -2 would turn
    // into a huge index.
    if (code < -1 || code > kLastTableCode) return nullptr;
    // Code -1 is at index 0 and code 139 at index 140. For 38, 78, 88 and 89 the pointer returned
    // is not null although the row's handler is, so a caller has to test both.
    return &kRows[size_t(code + 1)];
}

// The rows are indexed by code + 1: check the table's order once at compile time.
constexpr bool RowsInOrder() {
    // The loop leaves out the last row, whose code does not follow the pattern. Row 0 must hold -1
    // and row 150 must hold 149.
    for (size_t i = 0; i + 1 < kRowCount; ++i)
        if (kRows[i].code != int32_t(i) - 1) return false;
    // The count is needed besides the order: kLastTableCode + 3 covers the row for -1, the row for
    // 0 and the row for 9999, so 149 + 3 = 152. Without it, kLastTableCode could be raised with no
    // row added, and FindRow would take the 9999 row for code 150.
    return kRows[kRowCount - 1].code == 9999 && kRowCount == size_t(kLastTableCode) + 3;
}
static_assert(RowsInOrder(), "opcode rows must run from -1 to 149, then 9999");

}  // namespace

// Gives null both for a code outside the table and for a row without an instruction, so the result
// must be tested before it is used as a string.
const char* OpcodeName(int32_t code) {
    const OpcodeRow* row = FindRow(code);
    return row ? row->name : nullptr;
}

// The reverse of OpcodeName, by a linear search with an exact, case-sensitive comparison:
// "IfExpression" gives 139. "Text" gives -1, which is a valid code, so a caller should compare the
// result with kNoOpcode and not take a negative value for a failure.
int32_t OpcodeByName(std::string_view name) {
    // The null test must come first, because comparing a string_view with a null char pointer is
    // undefined.
    for (const OpcodeRow& row : kRows)
        if (row.name && name == row.name) return row.code;
    return kNoOpcode;
}

// Runs one instruction. A handler that moves the script does so by changing the cursor and
// next_line, so nothing is returned here and the caller continues from that state.
void MainExecutive::DispatchInstruction(int32_t code) {
    // Handlers append each fetched operand to these lists and may read it back from the end, as
    // OpIfCompare does with its label, so the lists are cleared before the handler runs.
    script_.operands.ClearLists();
    // Set even when the code has no row. A handler that calls another one directly, as OpReturn
    // and OpReturnTwice do with ReturnFromMenuScript, does not pass through here, so the code
    // stays that of the instruction in the script.
    script_.current_opcode = code;
    const OpcodeRow* row = FindRow(code);
    // An unknown code or a row without a handler does nothing and raises no error. The parentheses
    // around the member pointer expression are required, because a call binds tighter than ->*.
    if (row && row->handler) (this->*(row->handler))();
}
