// Pages the harness serves beside the game's own files.

// A same-origin page with nothing in it, to reach the origin's storage
// before the game's page starts.
export const kBlankPage = '<!doctype html><meta charset="utf-8"><title>blank</title>';

// An empty WebGL2 frame: a full-screen canvas sized by devicePixelRatio,
// cleared every animation frame; its frame time is the floor under the game's.
export const kEmptyWebGl2Page = `<!doctype html>
<meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html, body { margin: 0; height: 100%; overflow: hidden; } canvas { display: block; width: 100vw; height: 100vh; }</style>
<canvas id="c"></canvas>
<script>
const c = document.getElementById('c');
c.width = Math.round(innerWidth * devicePixelRatio);
c.height = Math.round(innerHeight * devicePixelRatio);
const gl = c.getContext('webgl2', { antialias: false });
window.frames_ = 0;
function frame(t) {
  gl.clearColor(0.2, 0.3, 0.25 + 0.1 * Math.sin(t / 500), 1);
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  ++window.frames_;
  requestAnimationFrame(frame);
}
window.gl = gl;
requestAnimationFrame(frame);
</script>`;
