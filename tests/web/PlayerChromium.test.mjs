// What a player does, in Chromium (PlayerPaths.mjs).
//
//   tools/web/build.sh && node --test tests/web/
import {playerPaths} from './PlayerPaths.mjs';

playerPaths('chromium');
