// The page's screen: the picture at its native size drawn into the canvas as the window draws
// it, repeated by whole pixels and then smoothed into the rectangle of its shape (the display's
// 4:3), black around it. Where a GPU draws the browser's WebGL, the frame goes up as a texture
// and one pass draws it sharp-bilinear (the whole-pixel prescale and the smoothing in one: the
// prescaled picture is never made); elsewhere the frame is put into a canvas, repeated by whole
// pixels into the page's canvas, and the browser's compositor smooths that to the rectangle.
mergeInto(LibraryManager.library, {
    $pageScreen: {
        gl: undefined,  // the WebGL drawing, null where there is none
        frame: null,    // the program's last frame: its size and its RGBA bytes
        blink: null,    // the blinking picture's timer
    },

    $pageScreenGl: function (canvas) {
        // A WebGL the processor draws (SwiftShader, llvmpipe: told by its renderer's name, as
        // browsers do not all refuse it when asked to) costs the page several times the canvas
        // steps: none is taken then. Asked of a canvas of its own, as a canvas once asked for
        // WebGL draws slower with the canvas steps.
        const options = { alpha: false, antialias: false, depth: false, failIfMajorPerformanceCaveat: true };
        const trial = document.createElement('canvas').getContext('webgl', options);
        if (!trial) return null;
        const names = trial.getExtension('WEBGL_debug_renderer_info');
        const renderer = String(trial.getParameter(names ? names.UNMASKED_RENDERER_WEBGL : trial.RENDERER));
        const lost = trial.getExtension('WEBGL_lose_context');
        if (lost) lost.loseContext();
        if (/swiftshader|llvmpipe|softpipe|software/i.test(renderer)) return null;
        const gl = canvas.getContext('webgl', options);
        if (!gl) return null;
        const compile = function (type, source) {
            const shader = gl.createShader(type);
            gl.shaderSource(shader, source);
            gl.compileShader(shader);
            return shader;
        };
        const program = gl.createProgram();
        gl.attachShader(program, compile(gl.VERTEX_SHADER,
            'attribute vec2 corner;\n' +
            'varying vec2 place;\n' +
            'void main() { place = corner; gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0); }\n'));
        // Sharp-bilinear: inside each source pixel the colour stays flat except for the band of
        // one prescaled pixel at its edges, where it blends linearly into the next, exactly as a
        // picture repeated `factor` times and then scaled with linear filtering.
        gl.attachShader(program, compile(gl.FRAGMENT_SHADER,
            'precision highp float;\n' +
            'uniform sampler2D picture;\n' +
            'uniform vec2 size;\n' +
            'uniform float factor;\n' +
            'varying vec2 place;\n' +
            'void main() {\n' +
            '    vec2 texel = vec2(place.x, 1.0 - place.y) * size;\n' +
            '    vec2 edge = fract(texel) - 0.5;\n' +
            '    vec2 flat_half = vec2(0.5 - 0.5 / factor);\n' +
            '    vec2 blend = (edge - clamp(edge, -flat_half, flat_half)) * factor + 0.5;\n' +
            '    gl_FragColor = texture2D(picture, (floor(texel) + blend) / size);\n' +
            '}\n'));
        gl.linkProgram(program);
        if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return null;
        gl.useProgram(program);
        const corners = gl.createBuffer();
        gl.bindBuffer(gl.ARRAY_BUFFER, corners);
        gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 0, 1, 0, 0, 1, 1, 1]), gl.STATIC_DRAW);
        const corner = gl.getAttribLocation(program, 'corner');
        gl.enableVertexAttribArray(corner);
        gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
        const texture = gl.createTexture();
        gl.bindTexture(gl.TEXTURE_2D, texture);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
        gl.clearColor(0, 0, 0, 1);
        return {
            context: gl,
            size: gl.getUniformLocation(program, 'size'),
            factor: gl.getUniformLocation(program, 'factor'),
            width: 0,
            height: 0,
        };
    },

    $pageScreenCanvas: {
        native: null,  // the picture at its native size
    },

    // The canvas steps: the frame put at its native size, repeated by whole pixels into the
    // page's canvas, which the browser's compositor scales smoothly to the picture's rectangle
    // (off the page's thread). Only the rows that changed since the last frame are drawn again,
    // or only the rows given ([top, bottom): a blinking cursor's).
    $pageScreenDrawCanvas__deps: ['$pageScreenCanvas', '$pageScreenPlace'],
    $pageScreenDrawCanvas: function (pixels, width, height, factor, x, y, rectWidth, rectHeight, rows) {
        const screen = pageScreenCanvas;
        let redrawn = false;
        if (!screen.native || screen.native.width !== width || screen.native.height !== height) {
            screen.native = document.createElement('canvas');
            screen.native.width = width;
            screen.native.height = height;
            screen.nativeContext = screen.native.getContext('2d');
            screen.image = screen.nativeContext.createImageData(width, height);
            screen.words = new Uint32Array(screen.image.data.buffer);
            redrawn = true;
        }
        if (pageScreenPlace(width * factor, height * factor, x, y, rectWidth, rectHeight)) redrawn = true;
        const words = new Uint32Array(pixels.buffer, pixels.byteOffset, width * height);
        const rowDiffers = function (row) {
            for (let i = row * width, end = i + width; i < end; ++i) if (words[i] !== screen.words[i]) return true;
            return false;
        };
        let top = 0;
        let bottom = height;
        if (!redrawn && rows) {
            top = rows[0];
            bottom = rows[1];
        } else if (!redrawn) {
            while (top < height && !rowDiffers(top)) ++top;
            if (top === height) return;
            while (!rowDiffers(bottom - 1)) --bottom;
        }
        screen.words.set(words.subarray(top * width, bottom * width), top * width);
        if (top === 0 && bottom === height) {
            screen.nativeContext.putImageData(screen.image, 0, 0);
        } else {
            // Only these rows' bytes go to the canvas.
            const changed = new Uint8ClampedArray(screen.image.data.buffer, top * width * 4, (bottom - top) * width * 4);
            screen.nativeContext.putImageData(new ImageData(changed, width, bottom - top), 0, top);
        }
        const context = Module.canvas.getContext('2d');
        context.imageSmoothingEnabled = false;
        context.drawImage(screen.native, 0, top, width, bottom - top, 0, top * factor, width * factor, (bottom - top) * factor);
    },

    // The screen's size in device pixels.
    $pageScreenSize: function () {
        const area = Module.screenArea;
        const ratio = window.devicePixelRatio || 1;
        return [Math.max(1, Math.round(area.clientWidth * ratio)), Math.max(1, Math.round(area.clientHeight * ratio))];
    },

    // The size the program last drew for; Module.screenSizeChanged() tells whether the screen
    // has another now (a picture waiting on the screen is then drawn again).
    web_screen_size__deps: ['$pageScreenSize'],
    web_screen_size: function (widthPointer, heightPointer) {
        const size = pageScreenSize();
        HEAP32[widthPointer >> 2] = size[0];
        HEAP32[heightPointer >> 2] = size[1];
        Module.screenSizeChanged = function () {
            const now = pageScreenSize();
            return now[0] !== size[0] || now[1] !== size[1];
        };
    },

    // Puts the canvas at a rectangle of the screen (device pixels) with a drawing buffer of the
    // size given; true when the buffer was sized anew (and so cleared).
    $pageScreenPlace: function (bufferWidth, bufferHeight, x, y, width, height) {
        const canvas = Module.canvas;
        const resized = canvas.width !== bufferWidth || canvas.height !== bufferHeight;
        if (canvas.width !== bufferWidth) canvas.width = bufferWidth;
        if (canvas.height !== bufferHeight) canvas.height = bufferHeight;
        const ratio = window.devicePixelRatio || 1;
        const place = [x, y, width, height].map(function (value) { return value / ratio + 'px'; });
        const style = canvas.style;
        if (style.left !== place[0]) style.left = place[0];
        if (style.top !== place[1]) style.top = place[1];
        if (style.width !== place[2]) style.width = place[2];
        if (style.height !== place[3]) style.height = place[3];
        return resized;
    },

    // Draws RGBA bytes (a view that is read at once) by WebGL or the canvas steps; `rows`, when
    // given, are the only ones that differ from the frame drawn before.
    $pageScreenShow__deps: ['$pageScreen', '$pageScreenGl', '$pageScreenDrawCanvas', '$pageScreenPlace'],
    $pageScreenShow: function (pixels, width, height, factor, x, y, rectWidth, rectHeight, rows) {
        const screen = pageScreen;
        if (screen.gl === undefined) screen.gl = pageScreenGl(Module.canvas);
        const drawing = screen.gl;
        if (!drawing) {
            pageScreenDrawCanvas(pixels, width, height, factor, x, y, rectWidth, rectHeight, rows);
            return;
        }
        // The canvas covers the whole screen; the pass draws into the picture's rectangle.
        const gl = drawing.context;
        const ratio = window.devicePixelRatio || 1;
        const area = Module.screenArea;
        const areaWidth = Math.max(1, Math.round(area.clientWidth * ratio));
        const areaHeight = Math.max(1, Math.round(area.clientHeight * ratio));
        pageScreenPlace(areaWidth, areaHeight, 0, 0, areaWidth, areaHeight);
        if (drawing.width !== width || drawing.height !== height) {
            gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
            drawing.width = width;
            drawing.height = height;
        } else if (rows) {
            gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, rows[0], width, rows[1] - rows[0], gl.RGBA, gl.UNSIGNED_BYTE,
                pixels.subarray(rows[0] * width * 4, rows[1] * width * 4));
        } else {
            gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
        }
        gl.viewport(0, 0, areaWidth, areaHeight);
        gl.clear(gl.COLOR_BUFFER_BIT);
        gl.viewport(x, areaHeight - y - rectHeight, rectWidth, rectHeight);
        gl.uniform2f(drawing.size, width, height);
        gl.uniform1f(drawing.factor, factor);
        gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    },

    // A frame of the program's: what Module.shownPicture() gives and Module.framesShown counts.
    $pageScreenShown__deps: ['$pageScreen'],
    $pageScreenShown: function (width, height, shapeWidth, shapeHeight, bytes) {
        const screen = pageScreen;
        screen.frame = { width: width, height: height, bytes: bytes };
        Module.framesShown = (Module.framesShown || 0) + 1;
        // The shape the picture is shown in: [4, 3] for the display's.
        Module.shownShape = [shapeWidth, shapeHeight];
        // The picture shown, at its native size, for the page's screenshots and tests.
        Module.shownPicture = function () {
            const frame = screen.frame;
            const picture = document.createElement('canvas');
            picture.width = frame.width;
            picture.height = frame.height;
            const context = picture.getContext('2d');
            const image = context.createImageData(frame.width, frame.height);
            image.data.set(frame.bytes());
            context.putImageData(image, 0, 0);
            return picture;
        };
    },

    web_screen_stop_blinking__deps: ['$pageScreen'],
    web_screen_stop_blinking: function () {
        const screen = pageScreen;
        if (!screen.blink) return;
        clearTimeout(screen.blink.timer);
        screen.blink = null;
    },

    web_screen_draw__deps: ['$pageScreenShow', '$pageScreenShown', 'web_screen_stop_blinking'],
    web_screen_draw: function (rgba, width, height, shapeWidth, shapeHeight, factor, x, y, rectWidth, rectHeight) {
        _web_screen_stop_blinking();
        pageScreenShow(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, factor, x, y, rectWidth, rectHeight);
        // Read again when asked: the program's memory may have moved by then.
        pageScreenShown(width, height, shapeWidth, shapeHeight, function () { return HEAPU8.subarray(rgba, rgba + width * height * 4); });
    },

    // A picture whose cursor blinks while the program sleeps: the page keeps both states and
    // draws only the rows where they differ, at each change of the blink's phase (the program's
    // refresh count, now / period, even: `on`), with nothing else woken.
    web_screen_blink__deps: ['$pageScreen', '$pageScreenShow', '$pageScreenShown', 'web_screen_stop_blinking'],
    web_screen_blink: function (on, off, width, height, shapeWidth, shapeHeight, factor, x, y, rectWidth, rectHeight, period) {
        _web_screen_stop_blinking();
        const size = width * height * 4;
        const frames = [HEAPU8.slice(on, on + size), HEAPU8.slice(off, off + size)];
        const phase = function () { return Math.floor(performance.now() / period) % 2; };
        let shown = phase();
        pageScreenShow(frames[shown], width, height, factor, x, y, rectWidth, rectHeight);
        pageScreenShown(width, height, shapeWidth, shapeHeight, function () { return frames[shown]; });
        const a = new Uint32Array(frames[0].buffer);
        const b = new Uint32Array(frames[1].buffer);
        const rowDiffers = function (row) {
            for (let i = row * width, end = i + width; i < end; ++i) if (a[i] !== b[i]) return true;
            return false;
        };
        let top = 0;
        while (top < height && !rowDiffers(top)) ++top;
        if (top === height) return;
        let bottom = height;
        while (!rowDiffers(bottom - 1)) --bottom;
        const blink = { timer: 0 };
        const next = function () {
            blink.timer = setTimeout(function () {
                const now = phase();
                if (now !== shown) {
                    shown = now;
                    pageScreenShow(frames[shown], width, height, factor, x, y, rectWidth, rectHeight, [top, bottom]);
                }
                next();
            }, period - performance.now() % period + 1);
        };
        next();
        pageScreen.blink = blink;
    },
});
