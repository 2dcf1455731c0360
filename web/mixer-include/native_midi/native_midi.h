/* SDL_mixer's music.c includes this header whatever it is built with; the
   browser build has no native MIDI player, so it declares nothing. */
