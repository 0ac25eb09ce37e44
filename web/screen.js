// screen.js -- the page's canvas: the game's frames enlarged as the desktop enlarges them
// (platform/video/scale.cpp), only the rows that changed sent on: the program's own enlargement
// put on a 2D canvas, or, on a GPU, the 5.6.5 rows as a WebGL texture and a shader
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
        if (!fit)
          return;
        gl.viewport(0, 0, canvas.width, canvas.height);
        gl.uniform4f(where.fit, fit.x, fit.y, fit.w, fit.h);
        gl.uniform1f(where.factor, fit.factor);
        gl.uniform1f(where.outHeight, canvas.height);
        gl.drawArrays(gl.TRIANGLES, 0, 3);
      },
    };
  }

  // Without a GPU: the program draws the output rows that changed, enlarged by the desktop's own
  // code, and they are put on the canvas as they are.
  function CpuScreen(canvas) {
    // Desynchronized: the rows go to the screen without waiting on the page's own painting,
    // which costs the page's thread a third of its time a frame otherwise.
    const context = canvas.getContext('2d', {alpha: false, desynchronized: true});
    if (!context)
      return null;
    return {
      kind: 'cpu',
      Start() {},
      Rows() {},
      Draw() {},
      // Bytes of h output rows w wide, red, green, blue, opaque, for the canvas at x, y; clear:
      // the rest of the canvas goes black first.
      Put(bytes, w, h, x, y, clear, fit) {
        // The bars beside the picture: the picture covers the rest.
        if (clear) {
          context.fillStyle = '#000';
          if (fit) {
            context.fillRect(0, 0, canvas.width, fit.y);
            context.fillRect(0, fit.y + fit.h, canvas.width, canvas.height - fit.y - fit.h);
            context.fillRect(0, fit.y, fit.x, fit.h);
            context.fillRect(fit.x + fit.w, fit.y, canvas.width - fit.x - fit.w, fit.h);
          } else {
            context.fillRect(0, 0, canvas.width, canvas.height);
          }
        }
        if (!w || !h)
          return;
        let image;
        try {
          image = new ImageData(bytes, w, h);
        } catch (error) {
          // Some browsers take only an array of their own.
          image = new ImageData(bytes.slice(), w, h);
        }
        context.putImageData(image, x, y);
      },
    };
  }

  // Whether WebGL draws on a GPU: a software rasteriser's picture is read back on the page's
  // thread every frame.
  function OnGpu() {
    const probe = document.createElement('canvas').getContext('webgl');
    if (!probe)
      return false;
    const info = probe.getExtension('WEBGL_debug_renderer_info');
    const name = String(info ? probe.getParameter(info.UNMASKED_RENDERER_WEBGL) : probe.getParameter(probe.RENDERER));
    probe.getExtension('WEBGL_lose_context')?.loseContext();
    return !/SwiftShader|llvmpipe|softpipe|Software|Basic Render/i.test(name);
  }

  // The page's screen on canvas: kind 'webgl', 'cpu', or null for WebGL where it runs on a GPU
  // and the CPU's enlargement otherwise; integer for whole factors only. module(): the running
  // program, if any.
  function MakeScreen(canvas, kind, integer, module) {
    if (!kind)
      kind = OnGpu() ? 'webgl' : 'cpu';
    let made = null;
    try {
      made = kind === 'cpu' ? CpuScreen(canvas) : WebGlScreen(canvas);
    } catch (error) {
      console.warn('zaf: ' + error.message);
    }
    if (!made) {
      // A canvas keeps the first kind of context it was asked for: the other needs a new one.
      const fresh = canvas.cloneNode(false);
      canvas.replaceWith(fresh);
      canvas = fresh;
      made = CpuScreen(canvas);
    }
    let width = 1024;
    let height = 768;
    let fit = null;
    // Goes up whenever the canvas lost what it showed, so that the next frame is drawn whole.
    let generation = 0;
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
      const placed = Place(w, h, width, height, integer);
      if (w === canvas.width && h === canvas.height && fit && placed.factor === fit.factor &&
          placed.w === fit.w && placed.h === fit.h)
        return;
      canvas.width = w;
      canvas.height = h;
      fit = placed;
      generation++;
      made.Draw(fit);
      const program = module();
      if (program && program._zaf_redraw)
        program._zaf_redraw();
    }
    const observer = new ResizeObserver((entries) => Measure(entries[entries.length - 1]));
    try {
      observer.observe(canvas, {box: 'device-pixel-content-box'});
    } catch (error) {
      observer.observe(canvas);
    }
    made.Start(width, height);
    Measure(null);
    // What the program reads and calls (platform/video/present_web.cpp).
    return {
      kind: made.kind,
      canvas,
      get width() { return canvas.width; },
      get height() { return canvas.height; },
      get integer() { return integer; },
      get generation() { return generation; },
      putRows(bytes, w, h, x, y, clear) {
        made.Put(bytes, w, h, x, y, clear, fit);
      },
      // rows: the 5.6.5 pixels of frame rows [first, end), frameWidth each.
      putFrameRows(rows, frameWidth, first, end) {
        made.Rows(rows, first, end);
        made.Draw(fit);
      },
      // A new run: black until its first frame.
      Start(frameWidth, frameHeight) {
        width = frameWidth;
        height = frameHeight;
        made.Start(width, height);
        generation++;
        fit = null;
        Measure(null);
        made.Draw(fit);
      },
      Integer(whole) {
        integer = whole;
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
    };
  }

  window.zafScreen = {MakeScreen, Place};
})();
