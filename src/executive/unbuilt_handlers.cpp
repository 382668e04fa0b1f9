// Instruction handlers whose subsystem is not built yet. Each reads the rest of its line's
// operands and does nothing, so scripts keep their line structure. A subsystem that builds
// a handler removes its line here and defines the handler in its own folder.
#include "executive/main_executive.h"

#define ORVELLA_UNBUILT(handler) \
    void MainExecutive::handler() { SkipRemainingOperands(); }

// Picture builders and gauges.
ORVELLA_UNBUILT(OpShowNumber)                  // 140
ORVELLA_UNBUILT(OpGaugeFromRight)              // 141
ORVELLA_UNBUILT(OpGaugeFromLeft)               // 142
// Frame-list animations and timelines.
ORVELLA_UNBUILT(OpEnterLayerChangeMode)        // 79

// Message-window instructions.
ORVELLA_UNBUILT(OpShowMessageWindow)           // 13
ORVELLA_UNBUILT(OpRedrawAll)                   // 14
ORVELLA_UNBUILT(OpHideMessageWindow)           // 29
ORVELLA_UNBUILT(OpFinishPendingMessage)        // 30
ORVELLA_UNBUILT(OpMarkButton)                  // 37
ORVELLA_UNBUILT(DisableClickWaitIcon)          // 51
ORVELLA_UNBUILT(EnableClickWaitIcon)           // 52
ORVELLA_UNBUILT(OpBacklogBack)                 // 53
ORVELLA_UNBUILT(OpSaveMessageState)            // 55
ORVELLA_UNBUILT(OpRedrawMessageWindow)         // 56
ORVELLA_UNBUILT(OpRestoreMessageState)         // 57
ORVELLA_UNBUILT(OpStartSkip)                   // 58
ORVELLA_UNBUILT(OpClearMessage)                // 61
ORVELLA_UNBUILT(OpWindowOn)                    // 68
ORVELLA_UNBUILT(OpWindowOff)                   // 69
ORVELLA_UNBUILT(OpPageBreak)                   // 70
ORVELLA_UNBUILT(OpSysStop)                     // 75
ORVELLA_UNBUILT(OpUseTextArea2)                // 80
ORVELLA_UNBUILT(OpUseTextArea1)                // 81
ORVELLA_UNBUILT(OpTextArea2)                   // 82
ORVELLA_UNBUILT(OpTextArea1)                   // 83
ORVELLA_UNBUILT(OpRestoreTextArea)             // 84
ORVELLA_UNBUILT(OpWaitClick)                   // 87
ORVELLA_UNBUILT(OpPopupCancelValue)            // 90, 94
ORVELLA_UNBUILT(OpBacklogForward)              // 95
ORVELLA_UNBUILT(OpReplayBacklogVoice)          // 99
ORVELLA_UNBUILT(OpLeaveSkip)                   // 116
ORVELLA_UNBUILT(OpAskSkipToUnread)             // 119
ORVELLA_UNBUILT(OpRestoreAfterMenu)            // 126
ORVELLA_UNBUILT(OpRestoreAutoMode)             // 130
// Region groups and the item-list panel.
ORVELLA_UNBUILT(OpClearRegionGroup)            // 33
ORVELLA_UNBUILT(OpOpenItemListPanel)           // 133

// Sound and movie instructions.
ORVELLA_UNBUILT(OpPlayVoice)                   // 43
ORVELLA_UNBUILT(OpPlayBgmFile)                 // 44
ORVELLA_UNBUILT(OpStopBgmFile)                 // 45
ORVELLA_UNBUILT(OpPlaySe)                      // 46
ORVELLA_UNBUILT(OpPlayMovie)                   // 72
ORVELLA_UNBUILT(OpFadeOutBgmFile)              // 73
ORVELLA_UNBUILT(OpStopVoice)                   // 97
ORVELLA_UNBUILT(OpStopSe)                      // 98
ORVELLA_UNBUILT(OpPlayVoiceWait)               // 109
ORVELLA_UNBUILT(OpSetBgVoice)                  // 114
ORVELLA_UNBUILT(OpCrossFadeStream)             // 131
ORVELLA_UNBUILT(OpFadeOutStream)               // 132
ORVELLA_UNBUILT(OpPlayStreamOnce)              // 138
ORVELLA_UNBUILT(OpWaitPumpFades)               // 148

// Save instructions.
ORVELLA_UNBUILT(OpWriteGlobalSave)             // 34
ORVELLA_UNBUILT(OpSaveMenu)                    // 63
ORVELLA_UNBUILT(OpLoadMenu)                    // 64
ORVELLA_UNBUILT(OpConfirmReturnToTitle)        // 65
ORVELLA_UNBUILT(OpQuickSave)                   // 85
ORVELLA_UNBUILT(OpQuickLoad)                   // 86


#undef ORVELLA_UNBUILT
