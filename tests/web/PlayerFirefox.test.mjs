// What a player does, in Firefox (PlayerPaths.mjs).
//
//   tools/web/build.sh && node --test tests/web/
import {playerPaths} from './PlayerPaths.mjs';

playerPaths('firefox');
