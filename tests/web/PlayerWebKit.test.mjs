// What a player does, in WebKit (PlayerPaths.mjs).
//
//   tools/web/build.sh && node --test tests/web/
import {playerPaths} from './PlayerPaths.mjs';

playerPaths('webkit');
