// Runs in the program's own script world of every page, before the long-list script. A page
// that the program draws anew by itself, not at the user's word (the reminder loop after an
// alarm), shows the place where the page it replaces stood. The program asks that page where
// it stands (corvessaPlace.current()) and names the place in the new page's address:
// "?place=x,y", on a long list ",chunk,part" too (the chunk at the view's top and the part of
// its height above the view). The view is put there in every frame, before it is painted, as
// far as the page reaches by then, and once more when the page has loaded; a place the page is
// too short for becomes the nearest there is. On a long list the long-list script then puts
// the view in the same chunk, so that the rows in view stay whatever the chunks' estimated
// heights. A move of the user's own (wheel, key, mouse, touch) leaves the view where the user
// takes it.
var corvessaPlace = (function () {
    'use strict';

    var scrollingElement =
        Object.getOwnPropertyDescriptor(Document.prototype, 'scrollingElement').get;
    var scrollTop = Object.getOwnPropertyDescriptor(Element.prototype, 'scrollTop');
    var scrollLeft = Object.getOwnPropertyDescriptor(Element.prototype, 'scrollLeft');

    function parse(search) {
        var match = /^\?place=(\d+(?:\.\d+)?),(\d+(?:\.\d+)?)(?:,(\d+),(\d+(?:\.\d+)?))?$/
            .exec(search);
        if (match === null)
            return null;
        return {
            x: parseFloat(match[1]),
            y: parseFloat(match[2]),
            chunk: match[3] === undefined ? -1 : parseInt(match[3], 10),
            part: match[4] === undefined ? 0 : Math.min(1, parseFloat(match[4]))
        };
    }

    // The place the view is still to be put at; null once the page has loaded or the user has
    // moved it.
    var wanted = parse(String(location.search));
    // The chunk the long-list script puts the view in once the page has loaded.
    var chunkToTake = null;

    function put() {
        var element = scrollingElement.call(document);
        if (element === null)
            return;
        if (Math.abs(scrollLeft.get.call(element) - wanted.x) >= 1)
            scrollLeft.set.call(element, wanted.x);
        if (Math.abs(scrollTop.get.call(element) - wanted.y) >= 1)
            scrollTop.set.call(element, wanted.y);
    }

    function eachFrame() {
        if (wanted === null)
            return;
        put();
        requestAnimationFrame(eachFrame);
    }

    var api = {
        // Where the view stands, as the next page takes it: { x, y, chunk, part }, chunk -1
        // where no chunk holds the view's top. A place not reached yet is still this page's.
        current: function () {
            if (wanted !== null)
                return { x: wanted.x, y: wanted.y, chunk: wanted.chunk, part: wanted.part };
            var element = scrollingElement.call(document);
            var place = {
                x: element === null ? 0 : scrollLeft.get.call(element),
                y: element === null ? 0 : scrollTop.get.call(element),
                chunk: -1,
                part: 0
            };
            var inChunk = api.chunkPlace === null ? null : api.chunkPlace();
            if (inChunk !== null) {
                place.chunk = inChunk.chunk;
                place.part = inChunk.part;
            }
            return place;
        },
        // Set by the long-list script: the chunk that holds the view's top, as
        // { chunk: its index, part: the part of its height above the view }, or null.
        chunkPlace: null,
        // For the long-list script, once: the chunk it puts the view in when the page has
        // loaded, or null.
        takeChunk: function () {
            var chunk = chunkToTake;
            chunkToTake = null;
            return chunk;
        }
    };

    if (wanted === null)
        return api;

    var userMoved = function (event) {
        if (event.isTrusted) {
            wanted = null;
            chunkToTake = null;
        }
    };
    ['wheel', 'keydown', 'mousedown', 'touchstart'].forEach(function (kind) {
        window.addEventListener(kind, userMoved, { capture: true, passive: true });
    });
    // Registered before the long-list script's own, which takes the chunk.
    window.addEventListener('load', function () {
        if (wanted === null)
            return;
        put();
        if (wanted.chunk >= 0)
            chunkToTake = { chunk: wanted.chunk, part: wanted.part };
        wanted = null;
    });
    requestAnimationFrame(eachFrame);
    return api;
})();
