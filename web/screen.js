// screen.js -- the page's canvas: the game's 5.6.5 frames, sent a band of changed rows at a time,
// enlarged as the desktop enlarges them (platform/video/present.cpp and scale.cpp), through WebGL
// or through the canvas's 2D context
'use strict';
(function () {
  // Where the frame goes on an output of the given size and the whole factor it is enlarged by
  // on the way, as the desktop places it. Sharp: the largest rectangle of the frame's shape,
  // centred, reached from the smallest whole enlargement that covers it. Whole factors only:
  // the largest that fits, centred (an output smaller than the frame still gets the sharp fit).
  function Place(outWidth, outHeight, width, height, integer) {
    const fit = {x: 0, y: 0, w: outWidth, h: outHeight, factor: 1};
    const whole = Math.min(Math.floor(outWidth / width), Math.floor(outHeight / height));
    if (integer && whole >= 1) {
      fit.w = width * whole;
      fit.h = height * whole;
      fit.factor = whole;
    } else {
      if (outWidth * height > outHeight * width)
        fit.w = Math.floor(outHeight * width / height);
      else
        fit.h = Math.floor(outWidth * height / width);
      fit.factor = Math.max(Math.ceil(fit.w / width), Math.ceil(fit.h / height), 1);
    }
    fit.x = Math.floor((outWidth - fit.w) / 2);
    fit.y = Math.floor((outHeight - fit.h) / 2);
    return fit;
  }

  const VERTEX = `
    attribute vec2 corner;
    void main() { gl_Position = vec4(corner, 0.0, 1.0); }`;
  // The desktop's sharp enlargement for each output pixel: the frame repeated factor times,
  // sampled bilinearly, so only outputs that straddle an edge between enlarged pixels blend;
  // the weight in 256ths and the blends rounded to bytes as scale.cpp rounds them, the rows'
  // blend after the columns'. Exact small integers throughout, which highp floats hold.
  const FRAGMENT = `
    precision highp float;
    uniform sampler2D frame;
    uniform vec2 size;
    uniform vec4 fit;
    uniform float factor;
    uniform float outHeight;
    vec3 Taps(float i, float length, float outLength) {
      float enlarged = length * factor;
      float at = max((i + 0.5) * enlarged / outLength - 0.5, 0.0);
      float low = floor(at);
      float high = min(low + 1.0, enlarged - 1.0);
      float weight = floor((at - low) * 256.0 + 0.5);
      float a = floor((low + 0.5) / factor);
      float b = floor((high + 0.5) / factor);
      if (weight >= 256.0) { a = b; weight = 0.0; }
      if (a == b) weight = 0.0;
      return vec3(a, b, weight);
    }
    vec3 Texel(float x, float y) {
      return floor(texture2D(frame, vec2((x + 0.5) / size.x, (y + 0.5) / size.y)).rgb * 255.0 + 0.5);
    }
    vec3 Blend(vec3 a, vec3 b, float weight) {
      return floor((a * (256.0 - weight) + b * weight + 128.0) / 256.0);
    }
    void main() {
      float x = gl_FragCoord.x - 0.5 - fit.x;
      float y = outHeight - gl_FragCoord.y - 0.5 - fit.y;
      if (x < 0.0 || y < 0.0 || x >= fit.z || y >= fit.w) {
        gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
      }
      vec3 across = Taps(x, size.x, fit.z);
      vec3 down = Taps(y, size.y, fit.w);
      vec3 top = Blend(Texel(across.x, down.x), Texel(across.y, down.x), across.z);
      vec3 bottom = Blend(Texel(across.x, down.y), Texel(across.y, down.y), across.z);
      gl_FragColor = vec4(Blend(top, bottom, down.z) / 255.0, 1.0);
    }`;

  // The frame as a 5.6.5 texture, uploaded a band of rows at a time as they come, and drawn
  // enlarged by the shader above in one pass.
  function WebGlScreen(canvas) {
    const gl = canvas.getContext('webgl', {alpha: false, antialias: false, depth: false,
                                           stencil: false, preserveDrawingBuffer: true});
    if (!gl)
      return null;
    function Shader(type, source) {
      const shader = gl.createShader(type);
      gl.shaderSource(shader, source);
      gl.compileShader(shader);
      if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS))
        throw new Error(gl.getShaderInfoLog(shader));
      return shader;
    }
    const program = gl.createProgram();
    gl.attachShader(program, Shader(gl.VERTEX_SHADER, VERTEX));
    gl.attachShader(program, Shader(gl.FRAGMENT_SHADER, FRAGMENT));
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS))
      return null;
    gl.useProgram(program);
    const buffer = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 3, -1, -1, 3]), gl.STATIC_DRAW);
    const corner = gl.getAttribLocation(program, 'corner');
    gl.enableVertexAttribArray(corner);
    gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
    const texture = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, texture);
    for (const [name, value] of [[gl.TEXTURE_MIN_FILTER, gl.NEAREST], [gl.TEXTURE_MAG_FILTER, gl.NEAREST],
                                 [gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE], [gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE]])
      gl.texParameteri(gl.TEXTURE_2D, name, value);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 2);
    const where = {};
    for (const name of ['frame', 'size', 'fit', 'factor', 'outHeight'])
      where[name] = gl.getUniformLocation(program, name);
    let width = 0;
    let height = 0;
    return {
      kind: 'webgl',
      Start(frameWidth, frameHeight) {
        width = frameWidth;
        height = frameHeight;
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGB, width, height, 0, gl.RGB, gl.UNSIGNED_SHORT_5_6_5,
                      new Uint16Array(width * height));
        gl.uniform2f(where.size, width, height);
      },
      Rows(rows, first, end) {
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, first, width, end - first, gl.RGB,
                         gl.UNSIGNED_SHORT_5_6_5, rows);
      },
      Draw(fit) {
        gl.viewport(0, 0, canvas.width, canvas.height);
        gl.uniform4f(where.fit, fit.x, fit.y, fit.w, fit.h);
        gl.uniform1f(where.factor, fit.factor);
        gl.uniform1f(where.outHeight, canvas.height);
        gl.drawArrays(gl.TRIANGLES, 0, 3);
      },
    };
  }

  // The same through the 2D context: the changed rows converted to bytes into a frame-sized
  // canvas, repeated by the whole factor into a second one without smoothing, and that band
  // smoothed down onto the page's canvas (bilinear, as the GPU samples it on the desktop).
  function CanvasScreen(canvas) {
    const context = canvas.getContext('2d', {alpha: false});
    if (!context)
      return null;
    // Each 5.6.5 value as the bytes red, green, blue, opaque: round(v * 255 / max) a channel.
    const colours = new Uint32Array(65536);
    for (let v = 0; v < 65536; v++) {
      const red = Math.round((v >> 11) * 255 / 31);
      const green = Math.round(((v >> 5) & 63) * 255 / 63);
      const blue = Math.round((v & 31) * 255 / 31);
      colours[v] = (0xFF000000 | blue << 16 | green << 8 | red) >>> 0;
    }
    let width = 0;
    let height = 0;
    let frame = null;
    let frameContext = null;
    let image = null;
    let words = null;
    let enlarged = null;
    let enlargedContext = null;
    // The band of frame rows changed since the last draw: [first, end).
    let first = 0;
    let end = 0;
    let drawnFit = null;
    return {
      kind: '2d',
      Start(frameWidth, frameHeight) {
        width = frameWidth;
        height = frameHeight;
        frame = document.createElement('canvas');
        frame.width = width;
        frame.height = height;
        frameContext = frame.getContext('2d', {alpha: false});
        image = frameContext.createImageData(width, height);
        words = new Uint32Array(image.data.buffer);
        words.fill(0xFF000000);
        frameContext.putImageData(image, 0, 0);
        enlarged = null;
        drawnFit = null;
      },
      Rows(rows, from, to) {
        const at = from * width;
        for (let i = 0; i < rows.length; i++)
          words[at + i] = colours[rows[i]];
        frameContext.putImageData(image, 0, 0, 0, from, width, to - from);
        first = end > first ? Math.min(first, from) : from;
        end = Math.max(end, to);
      },
      Draw(fit) {
        const k = fit.factor;
        const again = !drawnFit || drawnFit.x !== fit.x || drawnFit.y !== fit.y ||
                      drawnFit.w !== fit.w || drawnFit.h !== fit.h || drawnFit.factor !== k ||
                      canvas.width !== drawnFit.canvasWidth || canvas.height !== drawnFit.canvasHeight;
        if (!enlarged || enlarged.width !== width * k || enlarged.height !== height * k) {
          enlarged = document.createElement('canvas');
          enlarged.width = width * k;
          enlarged.height = height * k;
          enlargedContext = enlarged.getContext('2d', {alpha: false});
          enlargedContext.imageSmoothingEnabled = false;
        }
        if (again) {
          first = 0;
          end = height;
          context.fillStyle = '#000';
          context.fillRect(0, 0, canvas.width, canvas.height);
          drawnFit = Object.assign({canvasWidth: canvas.width, canvasHeight: canvas.height}, fit);
        }
        if (end <= first)
          return;
        enlargedContext.drawImage(frame, 0, first, width, end - first, 0, first * k, width * k,
                                  (end - first) * k);
        // The output rows whose taps reach the changed rows, a row more either side.
        const scale = fit.h / (height * k);
        const top = Math.max(0, Math.floor((first * k - 1) * scale) - 1);
        const bottom = Math.min(fit.h, Math.ceil((end * k + 1) * scale) + 1);
        context.imageSmoothingEnabled = k * width !== fit.w || k * height !== fit.h;
        context.imageSmoothingQuality = 'low';
        context.drawImage(enlarged, 0, top / scale, width * k, (bottom - top) / scale, fit.x,
                          fit.y + top, fit.w, bottom - top);
        first = end = 0;
      },
    };
  }

  // The page's screen on canvas: kind 'webgl' or '2d' (the other when that one cannot be had);
  // integer for whole factors only.
  function MakeScreen(canvas, kind, integer) {
    let made = null;
    try {
      made = kind === '2d' ? CanvasScreen(canvas) : WebGlScreen(canvas);
    } catch (error) {
      console.warn('zaf: ' + error.message);
    }
    if (!made) {
      // A canvas keeps the first kind of context it was asked for: the other needs a new one.
      const fresh = canvas.cloneNode(false);
      canvas.replaceWith(fresh);
      canvas = fresh;
      made = kind === '2d' ? WebGlScreen(canvas) : CanvasScreen(canvas);
    }
    let width = 1024;
    let height = 768;
    let fit = null;
    let dirty = false;
    // The canvas's pixels are the screen's own: its size on the page times the device's pixel
    // ratio, so the enlargement, not the browser, sets every pixel.
    function Measure(entry) {
      let w;
      let h;
      if (entry && entry.devicePixelContentBoxSize) {
        w = entry.devicePixelContentBoxSize[0].inlineSize;
        h = entry.devicePixelContentBoxSize[0].blockSize;
      } else {
        const box = canvas.getBoundingClientRect();
        w = Math.round(box.width * devicePixelRatio);
        h = Math.round(box.height * devicePixelRatio);
      }
      w = Math.max(w, 1);
      h = Math.max(h, 1);
      if (w !== canvas.width || h !== canvas.height) {
        canvas.width = w;
        canvas.height = h;
      }
      fit = Place(canvas.width, canvas.height, width, height, integer);
      dirty = true;
      Draw();
    }
    function Draw() {
      if (!fit)
        Measure(null);
      made.Draw(fit);
      dirty = false;
    }
    const observer = new ResizeObserver((entries) => Measure(entries[entries.length - 1]));
    try {
      observer.observe(canvas, {box: 'device-pixel-content-box'});
    } catch (error) {
      observer.observe(canvas);
    }
    made.Start(width, height);
    return {
      kind: made.kind,
      canvas,
      // A new run: a black frame of the given size.
      Start(frameWidth, frameHeight) {
        width = frameWidth;
        height = frameHeight;
        made.Start(width, height);
        fit = null;
        Draw();
      },
      // rows: the 5.6.5 pixels of frame rows [first, end).
      Rows(rows, first, end) {
        made.Rows(rows, first, end);
        Draw();
      },
      Integer(whole) {
        integer = whole;
        Measure(null);
      },
      Redraw() {
        Measure(null);
      },
      // Where a point of the page (clientX, clientY) falls in the frame's pixels, unclamped.
      FramePoint(clientX, clientY) {
        const box = canvas.getBoundingClientRect();
        if (!fit || !box.width || !box.height)
          return {x: 0, y: 0};
        const x = (clientX - box.left) * canvas.width / box.width;
        const y = (clientY - box.top) * canvas.height / box.height;
        return {x: (x - fit.x) * width / fit.w, y: (y - fit.y) * height / fit.h};
      },
      get fit() { return fit; },
      get pending() { return dirty; },
    };
  }

  window.zafScreen = {MakeScreen, Place};
})();
