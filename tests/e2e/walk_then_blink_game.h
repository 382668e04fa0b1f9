// A game of the sample's pictures for the frame program that starts right after a move.
#pragma once

#include <string>

#include "gamedata/animation_builder.h"
#include "gamedata/game_builder.h"
#include "gamedata/script_assembler.h"
#include "sample_pictures.h"

// A game of the sample's pictures: the blue figure walks from the left to the centre and
// then plays its blink (frame 2) shown with `transition`. A change without a transition
// (9999) waits for the next commit of the display list, which the redraw-all instruction
// makes.
inline GameBuilder BlinkAfterWalkGame(int32_t transition) {
    GameBuilder game("まばたき", 1280, 720);
    game.AddEntry('b', BackgroundEntryPng(0));
    game.AddEntry('b', FigureEntryOwnFormat(80, 110, 220, FigureEyes::Open));
    game.AddEntry('b', FigureEntryOwnFormat(80, 110, 220, FigureEyes::Closed));
    FrameProgramSpec blink;
    blink.rest_picture = 1;
    blink.rows = {{ShowRecord(1, 300), ShowRecord(2, 300)}};
    game.AddEntry('p', BuildFrameProgram(blink));
    SlotDefinitionSpec background;
    background.pictures = {0};
    background.poses = {{0, 0, 0, 0}};
    game.AddEntry('f', BuildSlotDefinition(background));
    SlotDefinitionSpec figure;
    figure.pictures = {1};
    figure.programs = {0};
    figure.poses = {{120, 160, 3, 0}, {480, 160, 3, 0}};
    game.AddEntry('f', BuildSlotDefinition(figure));
    game.AddScript(0, ScriptAssembler().Assemble("slot 0 1 1 0 2 1\nslot 1 1 1 0 3 1\nslot 1 2 1 0 1 600\n"
                                                 "slot 1 1 2 1 " +
                                                 std::to_string(transition) + " 1\n" +
                                                 (transition == 9999 ? "RedrawAll\n" : "") + "Wait 100000\n"));
    return game;
}

