// The flat's fixed layout: the placements in scene-index order, the wall runs, the doors and the
// lights. The order of the placement rows is part of the file format of "assets/house.map",
// because the journal addresses instances by scene index. This file depends on nothing else, so
// the model generator can link it to learn every mesh name the house loads.
#include <algorithm>

#include "world/house_internal.h"

namespace house {

// Holds the authored data of the flat as constant tables and gathers from them one sorted list of
// distinct mesh names. The tables refer to each other by number and coordinate only: a placement's
// light link is a position in cLights, so the lamp in row 53 at (5.8, 4.35) pairs with light 0 at
// the same x and z. Wall runs are in plan units while placements, doors and lights are in metres,
// so moving a wall means recalculating the others by hand. HouseMeshNames reads just the mesh and
// leaf names, so it needs no loaded model and no resolved Term.
constexpr int32_t cDoorway = static_cast<int32_t>(OpeningKind::Doorway);
// Both constants fill the third field of an opening as a plain int32_t. An opening's first field
// is its centre: the window at 4.0 in run 0 is centred at 4.0 x 1.45 = 5.8 m and, being 4.06 m
// wide, spans 3.77 to 7.83 m. The two flat_velvet rows at x = 4.176 and 7.424 sit symmetrically
// about that 5.8 m, so they have to move with the window. openingCount must match the openings
// written in the row, because the array has four slots whatever the count, and run 4 already uses
// all four.
constexpr int32_t cWindow = static_cast<int32_t>(OpeningKind::Window);

// x and z may carry a wall-flush term (see Term); D and L rows are resolved at build time from
// the loaded model's bounding box.
const std::array<Placement, cPlacementCount> cPlacements = {{
    {8, "bed_1", 0.0f, Term::PlusD, 0.0f, 16.82f, Term::None, 270.0f, true, 0, Body::None, 0.0f, -1, 0},
    {9, "bedside_table_1", 0.0f, Term::PlusD, 0.0f, 19.2125f, Term::None, 270.0f, true, 0, Body::None, 0.0f, -1, 0},
    {10, "photo_frame_mp_1", 0.6525f, Term::None, 0.64f, 19.285f, Term::None, 270.0f, false, 0, Body::Box, 0.4f, -1, 0},
    {11, "milk_lamp", 0.0f, Term::PlusL, 1.75f, 16.82f, Term::None, 270.0f, false, 255, Body::None, 0.0f, 1, 0},
    {12, "milk_lamp", 3.886f, Term::None, 1.93f, 12.325f, Term::PlusL, 180.0f, false, 255, Body::None, 0.0f, 10, 0},
    {13, "wardrobe_mp_1", 8.7f, Term::MinusD, 0.0f, 18.415f, Term::None, 90.0f, true, 0, Body::None, 0.0f, -1, 0},
    {14, "shelf_mp_5", 8.7f, Term::MinusD, 0.0f, 15.08f, Term::None, 90.0f, true, 0, Body::None, 0.0f, -1, 0},
    {15, "table_large_3", 3.19f, Term::None, 0.0f, 12.325f, Term::PlusD, 180.0f, true, 0, Body::None, 0.0f, -1, 0},
    {16, "pc_monitor_mp_1", 3.19f, Term::None, 0.91f, 12.575f, Term::None, 180.0f, false, 0, Body::None, 0.0f, -1, 0},
    {17, "pc_keyboard_mp_1", 3.19f, Term::None, 0.91f, 12.845f, Term::None, 180.0f, false, 0, Body::None, 0.0f, -1, 0},
    {18, "pc_mp_1", 4.1325f, Term::None, 0.0f, 12.8615f, Term::None, 165.0f, true, 0, Body::None, 0.0f, -1, 0},
    {19, "chair_mp_5", 2.958f, Term::None, 0.0f, 13.978f, Term::None, -24.0f, false, 0, Body::Box, 4.0f, -1, 0},
    {20, "painting_1", 8.7f, Term::MinusD, 1.73f, 16.7475f, Term::None, 90.0f, false, 0, Body::None, 0.0f, -1, 0},
    {21, "carpet_mp_1", 4.64f, Term::None, 0.005f, 16.24f, Term::None, 90.0f, false, 0, Body::None, 0.0f, -1, -24},
    {22, "cardboard_box_1", 7.8735f, Term::None, 0.0f, 17.284f, Term::None, 10.0f, false, 0, Body::Box, 3.0f, -1, 0},
    {23, "bed_5_2", 15.95f, Term::MinusD, 0.0f, 17.69f, Term::None, 90.0f, true, 0, Body::None, 0.0f, -1, 0},
    {24, "wardrobe_mp_1_1", 8.7f, Term::PlusD, 0.0f, 18.56f, Term::None, 270.0f, true, 0, Body::None, 0.0f, -1, 0},
    {25, "shelf_mp_3", 8.7f, Term::PlusD, 0.0f, 15.08f, Term::None, 270.0f, true, 0, Body::None, 0.0f, -1, 0},
    {26, "milk_lamp", 8.7f, Term::PlusL, 1.75f, 16.53f, Term::None, 270.0f, false, 255, Body::None, 0.0f, 2, 0},
    {27, "tv_table_4", 14.935f, Term::None, 0.0f, 12.325f, Term::PlusD, 180.0f, true, 0, Body::None, 0.0f, -1, 0},
    {28, "tv_mp_1_2", 14.935f, Term::None, 0.97f, 12.9775f, Term::None, 0.0f, false, 0, Body::None, 0.0f, -1, 0},
    {29, "pillow_mp_1", 12.18f, Term::None, 0.0f, 16.82f, Term::None, 30.0f, false, 0, Body::Box, 0.5f, -1, 0},
    {30, "jerrycan_1", 10.15f, Term::None, 0.0f, 13.485f, Term::None, 60.0f, false, 0, Body::Box, 2.0f, -1, 0},
    {31, "handheld_game_console_1", 15.254f, Term::None, 0.97f, 12.876f, Term::None, 20.0f, false, 0, Body::Box, 0.3f, -1, 0},
    {32, "chair_mp_3", 11.89f, Term::None, 0.0f, 19.14f, Term::None, 200.0f, false, 0, Body::Box, 4.0f, -1, 0},
    {33, "display_cabinet_mp_2", 23.2f, Term::MinusD, 0.0f, 17.69f, Term::None, 90.0f, true, 0, Body::None, 0.0f, -1, 0},
    {34, "shelf_mp_4", 15.95f, Term::PlusD, 0.0f, 17.11f, Term::None, 270.0f, true, 0, Body::None, 0.0f, -1, 0},
    {35, "milk_lamp", 15.95f, Term::PlusL, 1.8f, 18.85f, Term::None, 270.0f, false, 0, Body::None, 0.0f, -1, 0},
    {36, "old_mattress_mp_1", 19.43f, Term::None, 0.0f, 18.27f, Term::None, -8.0f, false, 0, Body::None, 0.0f, -1, 0},
    {37, "cardboard_box_2", 17.4f, Term::None, 0.0f, 13.63f, Term::None, 8.0f, true, 0, Body::None, 0.0f, -1, 0},
    {38, "cardboard_box_1", 17.4f, Term::None, 0.73f, 13.63f, Term::None, 30.0f, false, 0, Body::Box, 3.0f, -1, 0},
    {39, "wooden_crate_1", 22.04f, Term::None, 0.0f, 13.775f, Term::None, 0.0f, true, 0, Body::None, 0.0f, -1, 0},
    {40, "cardboard_box_1", 20.735f, Term::None, 0.0f, 13.485f, Term::None, 50.0f, false, 0, Body::Box, 3.0f, -1, 0},
    {41, "clock_1", 3.625f, Term::None, 2.05f, 12.325f, Term::MinusD, 0.0f, false, 0, Body::None, 0.0f, -1, 0},
    {42, "shelf_mp_7", 9.86f, Term::None, 0.0f, 10.15f, Term::PlusD, 180.0f, true, 0, Body::None, 0.0f, -1, 0},
    {43, "painting_1", 16.24f, Term::None, 1.7f, 12.325f, Term::MinusD, 0.0f, false, 0, Body::None, 0.0f, -1, 0},
    {44, "tv_table_4_1", 0.0f, Term::PlusD, 0.0f, 3.19f, Term::None, 270.0f, true, 0, Body::None, 0.0f, -1, 0},
    {45, "tv_mp_1_1", 0.435f, Term::None, 0.97f, 3.19f, Term::None, 270.0f, false, 0, Body::None, 0.0f, -1, 0},
    {46, "sofa_1_1", 5.6405f, Term::None, 0.0f, 3.19f, Term::None, 90.0f, true, 0, Body::None, 0.0f, -1, 0},
    {47, "coffee_table_1", 3.625f, Term::None, 0.0f, 3.19f, Term::None, 90.0f, true, 0, Body::None, 0.0f, -1, 0},
    {48, "armchair_2_1", 3.5525f, Term::None, 0.0f, 5.568f, Term::None, 147.0f, true, 0, Body::None, 0.0f, -1, 0},
    {49, "carpet_mp_1", 3.77f, Term::None, 0.005f, 3.19f, Term::None, 90.0f, false, 0, Body::None, 0.0f, -1, -24},
    {50, "shelf_mp_5_1", 1.8125f, Term::None, 0.0f, 6.525f, Term::MinusD, 0.0f, true, 0, Body::None, 0.0f, -1, 0},
    {51, "display_cabinet_mp_2_1", 9.57f, Term::None, 0.0f, 10.15f, Term::MinusD, 0.0f, true, 0, Body::None, 0.0f, -1, 0},
    {52, "painting_1", 11.6f, Term::MinusD, 1.7f, 7.975f, Term::None, 90.0f, false, 0, Body::None, 0.0f, -1, 0},
    {53, "pendant_lamp", 5.8f, Term::None, 2.99f, 4.35f, Term::None, 0.0f, false, 255, Body::None, 0.0f, 0, -12},
    {54, "dinner_table_1_1", 13.717f, Term::None, 0.0f, 1.479f, Term::None, 0.0f, true, 0, Body::None, 0.0f, -1, 0},
    {55, "chair_mp_3", 12.296f, Term::None, 0.0f, 1.479f, Term::None, 90.0f, false, 0, Body::Box, 3.0f, -1, 0},
    {56, "chair_mp_3_2", 15.022f, Term::None, 0.0f, 1.479f, Term::None, 270.0f, false, 0, Body::Box, 3.0f, -1, 0},
    {57, "potted_cactus_mp_1", 13.775f, Term::None, 0.86f, 1.479f, Term::None, 0.0f, false, 0, Body::Hull, 2.0f, -1, 0},
    {58, "table_large_2_2", 19.575f, Term::None, 0.0f, 4.5385f, Term::None, 0.0f, true, 0, Body::None, 0.0f, -1, 0},
    {59, "kitchen_stove", 23.2f, Term::MinusD, 0.0f, 4.495f, Term::None, 90.0f, true, 0, Body::None, 0.0f, -1, 0},
    {60, "kitchen_sink", 18.85f, Term::None, 0.0f, 0.0f, Term::PlusD, 180.0f, true, 0, Body::None, 0.0f, -1, 0},
    {61, "kitchen_fridge", 15.95f, Term::PlusD, 0.0f, 7.395f, Term::None, 270.0f, true, 0, Body::None, 0.0f, -1, 0},
    {62, "shelf_mp_6", 17.4f, Term::None, 0.0f, 10.15f, Term::MinusD, 0.0f, true, 0, Body::None, 0.0f, -1, 0},
    {63, "display_cabinet_mp_2_3", 22.04f, Term::None, 0.0f, 10.15f, Term::MinusD, 0.0f, true, 0, Body::None, 0.0f, -1, 0},
    {64, "plate_mp_1", 19.198f, Term::None, 0.96f, 4.524f, Term::None, 0.0f, false, 0, Body::Box, 0.4f, -1, 0},
    {65, "sugar_jar_full", 20.0535f, Term::None, 0.97f, 4.756f, Term::None, 0.0f, false, 0, Body::Box, 0.8f, -1, 0},
    {66, "jerrycan_1_1", 16.82f, Term::None, 0.0f, 9.135f, Term::None, 20.0f, false, 0, Body::Box, 2.0f, -1, 0},
    {67, "pendant_lamp", 19.575f, Term::None, 2.99f, 4.35f, Term::None, 0.0f, false, 255, Body::None, 0.0f, 3, -12},
    {68, "display_cabinet_mp_1", 22.5475f, Term::None, 0.0f, 0.0f, Term::PlusD, 180.0f, true, 0, Body::None, 0.0f, -1, 0},
    {69, "display_cabinet_mp_1_1", 23.2f, Term::MinusD, 0.0f, 8.12f, Term::None, 90.0f, true, 0, Body::None, 0.0f, -1, 0},
    {70, "canned_food_mp_1", 17.4f, Term::None, 1.0f, 9.7875f, Term::None, 0.0f, false, 0, Body::Box, 0.45f, -1, 0},
    {71, "canned_food_mp_3", 17.69f, Term::None, 1.0f, 9.7875f, Term::None, 0.0f, false, 0, Body::Box, 0.45f, -1, 0},
    {72, "glass_bottle_1", 17.11f, Term::None, 1.0f, 9.7875f, Term::None, 0.0f, false, 0, Body::Box, 0.5f, -1, 0},
    {73, "toilet_mp_1", 15.95f, Term::MinusD, 0.0f, 7.105f, Term::None, 90.0f, true, 0, Body::None, 0.0f, -1, 0},
    {74, "shelf_mp_7", 11.6f, Term::PlusD, 0.0f, 7.25f, Term::None, 270.0f, true, 0, Body::None, 0.0f, -1, 0},
    {75, "milk_lamp", 13.775f, Term::None, 1.85f, 5.8f, Term::PlusL, 180.0f, false, 255, Body::None, 0.0f, 4, 0},
    {76, "pipe_1", 15.66f, Term::None, 0.0f, 6.09f, Term::None, 0.0f, true, 0, Body::None, 0.0f, -1, 0},
    {77, "shelf_mp_4", 0.0f, Term::PlusD, 0.0f, 8.3375f, Term::None, 270.0f, true, 0, Body::None, 0.0f, -1, 0},
    {78, "cardboard_box_2", 2.755f, Term::None, 0.0f, 7.1775f, Term::None, 5.0f, true, 0, Body::None, 0.0f, -1, 0},
    {79, "cardboard_box_1", 2.755f, Term::None, 0.73f, 7.1775f, Term::None, 8.0f, false, 0, Body::Box, 3.0f, -1, 0},
    {80, "armchair_1", 9.193f, Term::None, 0.0f, 8.12f, Term::None, 221.0f, true, 0, Body::None, 0.0f, -1, 0},
    {81, "shelf_mp_2", 9.57f, Term::None, 0.0f, 0.0f, Term::PlusD, 180.0f, true, 0, Body::None, 0.0f, -1, 0},
    {82, "cardboard_box_2", 10.73f, Term::None, 0.0f, 1.015f, Term::None, 12.0f, true, 0, Body::None, 0.0f, -1, 0},
    {83, "cardboard_box_1", 10.73f, Term::None, 0.73f, 1.015f, Term::None, 40.0f, false, 0, Body::Box, 3.0f, -1, 0},
    {84, "planter_pot_mp_1_full", 0.87f, Term::None, 0.0f, 0.87f, Term::None, 0.0f, true, 0, Body::None, 0.0f, -1, 0},
    {85, "old_mattress_mp_1_1", 10.0775f, Term::None, 0.0f, 6.148f, Term::None, 0.0f, false, 0, Body::None, 0.0f, -1, 0},
    {86, "shelf_mp_3_1", 15.37f, Term::None, 0.0f, 0.0f, Term::PlusD, 180.0f, true, 0, Body::None, 0.0f, -1, 0},
    {87, "chair_mp_1", 14.355f, Term::None, 0.0f, 5.104f, Term::None, 11.0f, false, 0, Body::Box, 4.0f, -1, 0},
    {88, "wooden_crate_1", 22.185f, Term::None, 0.0f, 9.135f, Term::None, 10.0f, true, 0, Body::None, 0.0f, -1, 0},
    {89, "cardboard_box_2", 17.98f, Term::None, 0.0f, 9.28f, Term::None, 75.0f, true, 0, Body::None, 0.0f, -1, 0},
    {90, "cardboard_box_1", 0.87f, Term::None, 0.0f, 11.6f, Term::None, 20.0f, false, 0, Body::Box, 3.0f, -1, 0},
    {91, "bedside_table_2", 2.929f, Term::None, 0.0f, 10.6285f, Term::None, 0.0f, true, 0, Body::None, 0.0f, -1, 0},
    {92, "shelf_mp_6_1", 7.25f, Term::None, 0.0f, 20.3f, Term::MinusD, 0.0f, true, 0, Body::None, 0.0f, -1, 0},
    {93, "cardboard_box_2", 1.015f, Term::None, 0.0f, 13.485f, Term::None, 8.0f, true, 0, Body::None, 0.0f, -1, 0},
    {94, "pc_speaker_1_left", 2.552f, Term::None, 0.91f, 12.6295f, Term::None, 180.0f, false, 0, Body::Box, 1.0f, -1, 0},
    {95, "cardboard_box_2", 10.15f, Term::None, 0.0f, 19.43f, Term::None, 20.0f, true, 0, Body::None, 0.0f, -1, 0},
    {96, "cardboard_box_1", 10.15f, Term::None, 0.73f, 19.43f, Term::None, 60.0f, false, 0, Body::Box, 3.0f, -1, 0},
    {97, "chair_mp_5_1", 15.08f, Term::None, 0.0f, 13.63f, Term::None, 210.0f, false, 0, Body::Box, 4.0f, -1, 0},
    {98, "cardboard_box_2", 16.82f, Term::None, 0.0f, 19.575f, Term::None, 0.0f, true, 0, Body::None, 0.0f, -1, 0},
    {99, "cardboard_box_2", 16.82f, Term::None, 0.73f, 19.575f, Term::None, 20.0f, true, 0, Body::None, 0.0f, -1, 0},
    {100, "planter_pot_mp_1_full", 22.475f, Term::None, 0.0f, 19.575f, Term::None, 0.0f, true, 0, Body::None, 0.0f, -1, 0},
    {101, "chair_mp_1", 21.75f, Term::None, 0.0f, 15.95f, Term::None, 250.0f, false, 0, Body::Box, 4.0f, -1, 0},
    {102, "plate_mp_1", 2.61f, Term::None, 0.91f, 12.847f, Term::None, 0.0f, false, 0, Body::Box, 0.4f, -1, 0},
    {103, "fork_mp_1", 2.61f, Term::None, 0.93f, 12.847f, Term::None, 20.0f, false, 0, Body::Box, 0.04f, -1, 0},
    {104, "canned_food_mp_2", 3.8425f, Term::None, 0.91f, 12.6585f, Term::None, 0.0f, false, 0, Body::Box, 0.45f, -1, 0},
    {105, "pc_mouse_mp_1", 3.625f, Term::None, 0.91f, 12.8615f, Term::None, 180.0f, false, 0, Body::Box, 0.1f, -1, 0},
    {106, "notebook_1", 2.8275f, Term::None, 0.91f, 12.644f, Term::None, 10.0f, false, 0, Body::Box, 0.2f, -1, 0},
    {107, "pen_mp_1", 2.929f, Term::None, 0.91f, 12.673f, Term::None, 40.0f, false, 0, Body::Box, 0.02f, -1, 0},
    {108, "cell_phone_1", 0.464f, Term::None, 0.64f, 18.995f, Term::None, 70.0f, false, 0, Body::Box, 0.15f, -1, 0},
    {109, "pills_bottle_1", 0.6525f, Term::None, 0.64f, 19.5025f, Term::None, 0.0f, false, 0, Body::Box, 0.1f, -1, 0},
    {110, "book_mp_1", 3.77f, Term::None, 0.0f, 14.935f, Term::None, 30.0f, false, 0, Body::Box, 0.5f, -1, 0},
    {111, "underwear_mp_1", 10.875f, Term::None, 0.0f, 15.95f, Term::None, 50.0f, false, 0, Body::Box, 0.1f, -1, 0},
    {112, "glass_bottle_2", 13.05f, Term::None, 0.0f, 15.225f, Term::None, 0.0f, false, 0, Body::Box, 0.5f, -1, 0},
    {113, "cassette_tape_mp_1", 14.21f, Term::None, 0.97f, 13.195f, Term::None, 15.0f, false, 0, Body::Box, 0.05f, -1, 0},
    {114, "open_book_mp_1", 14.79f, Term::None, 0.6f, 17.835f, Term::None, 80.0f, false, 0, Body::Box, 0.6f, -1, 0},
    {115, "book_mp_5", 19.285f, Term::None, 0.2f, 18.27f, Term::None, 25.0f, false, 0, Body::Box, 0.5f, -1, 0},
    {116, "photo_frame_mp_2", 17.4f, Term::None, 0.73f, 13.63f, Term::None, 200.0f, false, 0, Body::Box, 0.4f, -1, 0},
    {117, "plate_mp_1", 19.72f, Term::None, 0.96f, 4.3935f, Term::None, 0.0f, false, 0, Body::Box, 0.4f, -1, 0},
    {118, "spoon_mp_1", 19.72f, Term::None, 0.98f, 4.3935f, Term::None, 30.0f, false, 0, Body::Box, 0.04f, -1, 0},
    {119, "canned_food_mp_1", 18.908f, Term::None, 0.96f, 4.2775f, Term::None, 0.0f, false, 0, Body::Box, 0.45f, -1, 0},
    {120, "canned_food_mp_3", 20.1695f, Term::None, 0.96f, 4.292f, Term::None, 0.0f, false, 0, Body::Box, 0.45f, -1, 0},
    {121, "tin_can_mp_1_rusty", 18.9225f, Term::None, 0.96f, 4.814f, Term::None, 0.0f, false, 0, Body::Box, 0.3f, -1, 0},
    {122, "matchbox_1", 19.5025f, Term::None, 0.96f, 4.7705f, Term::None, 60.0f, false, 0, Body::Box, 0.02f, -1, 0},
    {123, "glass_bottle_1", 18.27f, Term::None, 0.9f, 0.6525f, Term::None, 0.0f, false, 0, Body::Box, 0.5f, -1, 0},
    {124, "sponge_mp_1", 19.43f, Term::None, 0.9f, 0.6525f, Term::None, 0.0f, false, 0, Body::Box, 0.03f, -1, 0},
    {125, "meat_1", 19.9375f, Term::None, 0.96f, 4.437f, Term::None, 20.0f, false, 0, Body::Box, 0.8f, -1, 0},
    {126, "ashtray_1", 3.625f, Term::None, 0.66f, 2.9f, Term::None, 0.0f, false, 0, Body::Box, 0.6f, -1, 0},
    {127, "cigs_packet_1", 3.48f, Term::None, 0.66f, 3.625f, Term::None, 30.0f, false, 0, Body::Box, 0.03f, -1, 0},
    {128, "lighter_mp_1", 3.77f, Term::None, 0.66f, 3.48f, Term::None, 0.0f, false, 0, Body::Box, 0.02f, -1, 0},
    {129, "tv_remote_mp_1", 3.625f, Term::None, 0.66f, 2.61f, Term::None, 80.0f, false, 0, Body::Box, 0.15f, -1, 0},
    {130, "vhs_tape_1", 0.5945f, Term::None, 0.97f, 3.7265f, Term::None, 90.0f, false, 0, Body::Box, 0.25f, -1, 0},
    {131, "book_mp_3", 7.975f, Term::None, 0.0f, 6.67f, Term::None, 10.0f, false, 0, Body::Box, 0.7f, -1, 0},
    {132, "pills_packet_1", 12.18f, Term::None, 0.0f, 9.28f, Term::None, 0.0f, false, 0, Body::Box, 0.02f, -1, 0},
    {133, "bandage_mp_1", 15.225f, Term::None, 0.0f, 9.135f, Term::None, 40.0f, false, 0, Body::Box, 0.05f, -1, 0},
    {134, "book_mp_1", 0.5945f, Term::None, 0.0f, 9.541f, Term::None, 60.0f, false, 0, Body::Box, 0.5f, -1, 0},
    {135, "canned_food_mp_1", 1.16f, Term::None, 0.0f, 7.25f, Term::None, 0.0f, false, 0, Body::Box, 0.45f, -1, 0},
    {136, "underwear_mp_1", 2.755f, Term::None, 0.0f, 8.7f, Term::None, 120.0f, false, 0, Body::Box, 0.1f, -1, 0},
    {137, "flat_radiator", 5.452f, Term::None, 0.0f, 12.325f, Term::PlusD, 180.0f, false, 0, Body::None, 0.0f, -1, 0},
    {138, "august_calendar", 5.307f, Term::None, 1.77f, 12.325f, Term::PlusD, 180.0f, false, 0, Body::None, 0.0f, -1, 0},
    {139, "flat_library", 2.233f, Term::None, 1.96f, 12.325f, Term::PlusD, 180.0f, false, 0, Body::None, 0.0f, -1, 0},
    {140, "flat_velvet", 5.9305f, Term::None, 0.0f, 20.3f, Term::MinusD, 0.0f, false, 0, Body::None, 0.0f, -1, 0},
    {141, "flat_velvet", 4.176f, Term::None, 0.0f, 0.0f, Term::PlusD, 180.0f, false, 0, Body::None, 0.0f, -1, 0},
    {142, "flat_velvet", 7.424f, Term::None, 0.0f, 0.0f, Term::PlusD, 180.0f, false, 0, Body::None, 0.0f, -1, 0},
    {143, "flat_library", 0.0f, Term::PlusD, 2.32f, 3.19f, Term::None, 270.0f, false, 0, Body::None, 0.0f, -1, 0},
    {144, "milk_lamp", 0.0f, Term::PlusL, 1.67f, 5.2925f, Term::None, 270.0f, false, 255, Body::None, 0.0f, -1, 0},
    {145, "flat_radiator", 0.0f, Term::PlusD, 0.0f, 5.5825f, Term::None, 270.0f, false, 0, Body::None, 0.0f, -1, 0},
    {146, "flat_library", 8.12f, Term::None, 1.81f, 10.15f, Term::MinusD, 0.0f, false, 0, Body::None, 0.0f, -1, 0},
    {147, "flat_radiator", 15.37f, Term::None, 0.0f, 12.325f, Term::MinusD, 0.0f, false, 0, Body::None, 0.0f, -1, 0},
    {148, "milk_lamp", 17.3275f, Term::None, 1.94f, 12.325f, Term::MinusL, 0.0f, false, 255, Body::None, 0.0f, -1, 0},
    {149, "flat_triptych", 16.1675f, Term::None, 1.75f, 10.28f, Term::None, 180.0f, false, 0, Body::None, 0.0f, -1, 0},
    {150, "flat_print0", 16.1675f, Term::None, 1.75f, 10.28f, Term::None, 180.0f, false, 0, Body::None, 0.0f, -1, 0},
    {151, "flat_print1", 16.1675f, Term::None, 1.75f, 10.28f, Term::None, 180.0f, false, 0, Body::None, 0.0f, -1, 0},
    {152, "flat_print2", 16.1675f, Term::None, 1.75f, 10.28f, Term::None, 180.0f, false, 0, Body::None, 0.0f, -1, 0},
    {153, "flat_runner", 13.485f, Term::None, 0.008f, 11.2375f, Term::None, 0.0f, false, 0, Body::None, 0.0f, -1, 0},
    {154, "flat_radiator", 12.9775f, Term::None, 0.0f, 5.8f, Term::PlusD, 180.0f, false, 0, Body::None, 0.0f, -1, 0},
    {155, "flat_wash", 13.775f, Term::None, 0.004f, 7.975f, Term::None, 0.0f, false, 0, Body::None, 0.0f, -1, 0},
    {156, "flat_kitchen", 19.575f, Term::None, 0.004f, 5.075f, Term::None, 0.0f, false, 0, Body::None, 0.0f, -1, 0},
    {157, "opal_lamp", 13.717f, Term::None, 2.99f, 1.479f, Term::None, 0.0f, false, 255, Body::None, 0.0f, -1, 0},
    {158, "bed_linen", 0.83f, Term::None, 0.0f, 16.82f, Term::None, 270.0f, false, 0, Body::None, 0.0f, -1, 0},
    {159, "fitted_lower", 17.637f, Term::None, 0.0f, 0.0f, Term::PlusD, 180.0f, true, 0, Body::None, 0.0f, -1, 0},
    {160, "fitted_upper", 17.637f, Term::None, 1.52f, 0.0f, Term::PlusD, 180.0f, false, 0, Body::None, 0.0f, -1, 0},
    {161, "fitted_lower", 20.063f, Term::None, 0.0f, 0.0f, Term::PlusD, 180.0f, true, 0, Body::None, 0.0f, -1, 0},
    {162, "fitted_upper", 20.063f, Term::None, 1.52f, 0.0f, Term::PlusD, 180.0f, false, 0, Body::None, 0.0f, -1, 0},
    {163, "fitted_short", 23.2f, Term::MinusD, 0.0f, 3.654f, Term::None, 90.0f, true, 0, Body::None, 0.0f, -1, 0},
    {164, "fitted_short", 23.2f, Term::MinusD, 0.0f, 5.336f, Term::None, 90.0f, true, 0, Body::None, 0.0f, -1, 0},
    {170, "ruth_cup", 19.2415f, Term::None, 0.97f, 4.8575f, Term::None, 12.0f, false, 0, Body::Box, 0.32f, -1, 0},
}};

// Plan units of 1.45 m; opening positions in plan units along the run, widths in metres.
const std::array<WallRun, cWallRunCount> cWallRuns = {{
    {0.0f, 0.0f, 16.0f, 0.0f, 2, {{{4.0f, 4.06f, cWindow}, {13.0f, 4.06f, cWindow}}}},  // run 0
    {0.0f, 14.0f, 16.0f, 14.0f, 3, {{{3.0f, 4.06f, cWindow}, {8.5f, 4.06f, cWindow}, {13.5f, 4.06f, cWindow}}}},  // run 1
    {0.0f, 0.0f, 0.0f, 14.0f, 0, {{}}},  // run 2
    {16.0f, 0.0f, 16.0f, 14.0f, 1, {{{7.75f, 1.0f, cDoorway}}}},  // run 3
    {0.0f, 7.0f, 16.0f, 7.0f, 4, {{{1.15f, 1.18f, cDoorway}, {4.0f, 2.0f, cDoorway}, {9.5f, 1.0f, cDoorway}, {13.75f, 1.65f, cDoorway}}}},  // run 4
    {0.0f, 8.5f, 16.0f, 8.5f, 3, {{{5.0f, 1.0f, cDoorway}, {8.5f, 1.0f, cDoorway}, {13.5f, 1.0f, cDoorway}}}},  // run 5
    {6.0f, 8.5f, 6.0f, 14.0f, 0, {{}}},  // run 6
    {11.0f, 8.5f, 11.0f, 14.0f, 0, {{}}},  // run 7
    {8.0f, 4.0f, 8.0f, 7.0f, 0, {{}}},  // run 8
    {11.0f, 4.0f, 11.0f, 7.0f, 0, {{}}},  // run 9
    {8.0f, 4.0f, 11.0f, 4.0f, 0, {{}}},  // run 10
    {0.0f, 4.5f, 2.5f, 4.5f, 0, {{}}},  // run 11
    {2.5f, 4.5f, 2.5f, 7.0f, 1, {{{5.75f, 1.0f, cDoorway}}}},  // run 12
    {8.0f, 0.0f, 8.0f, 4.0f, 1, {{{2.86f, 1.94f, cDoorway}}}},  // run 13
    {11.0f, 0.0f, 11.0f, 4.0f, 1, {{{1.95f, 1.86f, cDoorway}}}},  // run 14
    {4.42f, 8.5f, 4.42f, 9.83f, 0, {{}}},  // run 15
    {9.12f, 8.5f, 9.12f, 10.16f, 0, {{}}},  // run 16
    {12.92f, 8.5f, 12.92f, 10.28f, 0, {{}}},  // run 17
    {9.96f, 4.0f, 9.96f, 5.36f, 0, {{}}},  // run 18
}};

const std::array<DoorSetup, cDoorCount> cDoors = {{
    {23.2f, 11.7375f, -90.0f, -90.0f, "front_leaf"},  // door 0
    {7.75f, 12.325f, 0.0f, 90.0f, "door_mp_1_loose"},  // door 1
    {12.825f, 12.325f, 0.0f, 0.0f, "locked_leaf"},  // door 2
    {20.075f, 12.325f, 0.0f, 90.0f, "door_mp_1_loose"},  // door 3
    {14.275f, 10.15f, 0.0f, -90.0f, "door_mp_1_loose"},  // door 4
    {3.625f, 8.8375f, -90.0f, -180.0f, "door_mp_1_loose"},  // door 5
}};

// position, range, colour, intensity, direction, outerCos, innerCos, extraA, extraB, enabled,
// probeExtra, dimmer, flicker mode, xorshift seed. Seeds 0..4 are 1..5 x 0x9E3779B9.
const std::array<LightSetup, cLightCount> cLights = {{
    {{5.8f, 2.35f, 4.35f}, 11.2694f, {0.95f, 0.88f, 0.73f}, 7.9605f, {0.0f, -1.0f, 0.0f}, -0.22f, 0.48f, 0.0f, 0.0f, 1, 0.12f, 0.8f, 0, 0x9E3779B9u},  // 0
    {{0.6525f, 1.75f, 16.82f}, 12.0466f, {1.0f, 0.78f, 0.48f}, 4.76325f, {0.0f, -1.0f, 0.0f}, -0.6f, -0.2f, 0.0f, 0.0f, 1, 0.12f, 1.0f, 0, 0x3C6EF372u},  // 1
    {{9.3525f, 1.75f, 16.53f}, 9.715f, {1.0f, 0.8f, 0.5f}, 6.525f, {0.0f, -1.0f, 0.0f}, -0.6f, -0.2f, 0.0f, 0.0f, 1, 0.12f, 1.0f, 0, 0xDAA66D2Bu},  // 2
    {{19.575f, 2.35f, 4.35f}, 9.9093f, {0.8f, 0.94f, 0.87f}, 5.41575f, {0.0f, -1.0f, 0.0f}, -0.22f, 0.48f, 0.0f, 0.0f, 1, 0.12f, 1.0f, 0, 0x78DDE6E4u},  // 3
    {{13.775f, 1.85f, 6.38f}, 8.5492f, {0.7f, 0.92f, 0.94f}, 5.22f, {0.0f, -1.0f, 0.0f}, -0.6f, -0.2f, 0.0f, 0.0f, 1, 0.12f, 1.0f, 0, 0x1715609Du},  // 4
    {{1.3775f, 1.06f, 3.19f}, 4.35f, {0.55f, 0.65f, 1.0f}, 1.47175f, {0.0f, -1.0f, 0.0f}, -2.0f, -2.0f, 0.15f, 0.6f, 1, 0.12f, 1.0f, 2, 0x00C0FFEEu},  // 5
    {{24.5f, 2.75f, 12.9f}, 9.0f, {0.82f, 0.95f, 1.0f}, 5.0f, {0.0f, -1.0f, 0.0f}, -0.2f, 0.3f, 0.0f, 0.0f, 1, 0.3f, 1.0f, 0, 0x5EED1234u},  // 6
    {{22.85f, 2.55f, 11.2375f}, 5.95f, {0.78f, 0.89f, 0.86f}, 2.85f, {0.0f, -1.0f, 0.0f}, -0.3f, 0.2f, 0.0f, 0.0f, 1, 0.12f, 1.0f, 0, 0xD00Du},  // 7
    {{5.075f, 2.55f, 11.2375f}, 5.95f, {0.78f, 0.89f, 0.86f}, 2.85f, {0.0f, -1.0f, 0.0f}, -0.3f, 0.2f, 0.0f, 0.0f, 1, 0.12f, 1.0f, 0, 0xA11u},  // 8
    {{23.0f, 1.26f, 11.2375f}, 2.2f, {1.0f, 0.84f, 0.58f}, 1.5f, {1.0f, 0.0f, 0.0f}, 0.8f, 0.93f, 0.0f, 0.0f, 0, 0.12f, 0.0f, 0, 0x5107u},  // 9
    {{3.886f, 1.86f, 12.975f}, 8.12f, {1.0f, 0.78f, 0.48f}, 3.915f, {0.0f, -1.0f, 0.0f}, -0.6f, -0.2f, 0.0f, 0.0f, 1, 0.12f, 1.0f, 0, 0xDE5Cu},  // 10
    {{14.0f, 2.68f, 11.24f}, 8.4f, {0.84f, 0.91f, 0.89f}, 2.35f, {0.0f, -1.0f, 0.0f}, -0.4f, 0.22f, 0.0f, 0.0f, 1, 0.12f, 1.0f, 0, 0xA12u},  // 11
    {{0.61f, 1.69f, 5.2925f}, 4.7f, {1.0f, 0.6f, 0.32f}, 1.55f, {0.0f, -1.0f, 0.0f}, -0.93f, -0.32f, 0.0f, 0.0f, 1, 0.17f, 1.0f, 0, 1u},  // 12
    {{17.3275f, 1.96f, 11.715f}, 4.7f, {1.0f, 0.6f, 0.32f}, 1.55f, {0.0f, -1.0f, 0.0f}, -0.93f, -0.32f, 0.0f, 0.0f, 1, 0.17f, 1.0f, 0, 1u},  // 13
    {{3.19f, 1.21f, 12.965f}, 2.35f, {0.27f, 0.67f, 0.93f}, 1.15f, {0.0f, 0.0f, 1.0f}, -0.3f, 0.54f, 0.0f, 0.0f, 1, 0.12f, 1.0f, 0, 1u},  // 14
    {{13.717f, 2.54f, 1.479f}, 6.0f, {1.0f, 0.77f, 0.52f}, 5.2f, {0.0f, -1.0f, 0.0f}, -0.22f, 0.58f, 0.0f, 0.0f, 1, 0.18f, 1.0f, 0, 1u},  // 15
    {{19.575f, 1.9f, 20.06f}, 6.5f, {0.47f, 0.66f, 0.85f}, 3.75f, {0.0f, -0.55f, -0.84f}, -0.22f, 0.58f, 0.0f, 0.0f, 1, 0.18f, 1.0f, 0, 1u},  // 16
    {{1.6675f, 2.0f, 10.3385f}, 4.6f, {0.77f, 0.82f, 0.77f}, 2.4f, {0.0f, -0.6f, -0.8f}, -0.22f, 0.58f, 0.0f, 0.0f, 1, 0.18f, 1.0f, 0, 1u},  // 17
    {{0.464f, 0.78f, 18.995f}, 1.6f, {0.36f, 0.77f, 0.84f}, 2.75f, {0.0f, -1.0f, 0.0f}, -2.0f, -2.0f, 0.45f, 0.0f, 0, 0.12f, 0.0f, 0, 1u},  // 18
}};

}  // namespace house

// Collects every name from the three sources with repeats, then sorts and removes the duplicates,
// so a mesh used by many rows is listed once. It takes no input and changes no shared state. The
// tables it reads consist of constants and string literals, which are initialised before any
// dynamic initialisation runs, so the result does not depend on when it is called. A mesh that is
// named in none of the three sources will not appear, so a new mesh has to enter one of them to be
// listed.
std::vector<std::string_view> HouseMeshNames() {
  // The views point at string literals, which live as long as the program, so no characters are
  // copied and the views outlast this function. That would stop being true if a table ever took
  // its names from a temporary or a buffer that is later freed. Before duplicates are removed the
  // vector holds 158 + 8 + 6 = 172 entries; growth on the way there moves only the views, not the
  // text.
  std::vector<std::string_view> names;
  // Row order and scene indices play no part here, so the jump from 164 to 170 before ruth_cup
  // needs no special case. Every row must have a mesh name: a view built from a null pointer is
  // undefined behaviour. The compiler does not catch a missing row, because std::array fills the
  // remainder with zeroes, leaving scene 0 and a null mesh. Whoever removes a row must therefore
  // lower cPlacementCount with it; a row too many, by contrast, fails to compile.
  for (const house::Placement& p : house::cPlacements) names.emplace_back(p.mesh);
  // Five of these names come from nowhere else: floor_ceiling_1, wall_1, window_2_single,
  // door_casing and slot_flap have neither a placement row nor a door row. Dropping one of them
  // from cExtraMeshes removes it from the result with no error here. The other three are door
  // leaves that the next loop adds again, which is harmless because duplicates are removed at the
  // end. The array's size is written by hand as 8, so a ninth name needs the size raised, and a
  // size left too large would add a null pointer to the loop.
  for (const char* m : house::cExtraMeshes) names.emplace_back(m);
  // With the present tables this loop adds no new name, since front_leaf, door_mp_1_loose and
  // locked_leaf are already in cExtraMeshes. It matters when a door row is given a different leaf:
  // the name then reaches the list even if cExtraMeshes was not changed. Four of the six doors
  // share door_mp_1_loose, so the loop also brings repeats of its own. As with the placements, a
  // row missing against cDoorCount would leave a null leaf and make the view's construction
  // undefined.
  for (const house::DoorSetup& d : house::cDoors) names.emplace_back(d.leaf);
  // Sorting has to come before the removal of duplicates, because std::unique compares only
  // neighbours, and equal names start far apart: pendant_lamp is in rows 53 and 67. The comparison
  // is by character code, with no regard to locale or to the value of numbers in a name. A name
  // that is a prefix of another comes first, as shelf_mp_5 before shelf_mp_5_1, and an underscore
  // sorts before lower-case letters, so bed_linen precedes bedside_table_1. The order of the
  // result thus depends on the names alone and not on the order of the table rows.
  std::sort(names.begin(), names.end());
  // std::unique moves the distinct names to the front and returns where they end, but leaves the
  // vector's size unchanged; erase then cuts off the leftover tail. For the sorted run book_mp_1,
  // book_mp_1, book_mp_3, book_mp_5 it keeps three names and erases one slot. The views compare by
  // text, so the same name written in two tables counts as equal even if the two literals have
  // different addresses, which a comparison of raw pointers would not guarantee. Without
  // duplicates the erased range is empty and nothing changes.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  // The list is strictly ascending, so a caller may use a binary search on it. A position in it is
  // no lasting identifier: one new name shifts every name that sorts after it, whereas the scene
  // index in a placement row is written out explicitly. Each view covers a whole literal, so
  // data() is also a null-terminated string. The vector is built anew on each call and belongs to
  // the caller, who can change it without affecting the tables.
  return names;
}
