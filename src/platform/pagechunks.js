// Runs in the program's own script world of every page, beside the event bridge. A long list
// reaches the page in chunks that the browser lays out only near the view; until then each
// stands in with the height the program estimated ("contain-intrinsic-height: auto <n>px").
// The program knows the page's font and the widths of the columns only roughly, so once the
// page has loaded, the chunks at the page's two ends are laid out, and the estimates of the
// chunks not laid out yet are scaled by what the chunks laid out so far really took, list by
// list (a list is a run of chunks one after the other).
//
// From then on the page keeps its length: what a chunk that comes into view takes more or less
// than its estimate is taken from the estimates of chunks far from the view. The browser moves
// the view under a held thumb by as much as the mouse moved, so a page that grew meanwhile
// would keep a thumb dragged to the end of its track short of the list's end; and with the
// chunks at the ends exact, the ends of the track are the ends of the page. The rows in view
// stay in place when a chunk above them changes, also when the view's width changes, and a
// view at the end stays there. The chunks that a scroll brings into view are laid out in the
// frame of the scroll, not a frame later. A list that the program draws anew in place of itself
// (pageplace.js) shows the rows it showed, by the chunk that held the view's top.
(function () {
    'use strict';

    var querySelector = Document.prototype.querySelector;
    var createTreeWalker = Document.prototype.createTreeWalker;
    var getAttribute = Element.prototype.getAttribute;
    var localName = Object.getOwnPropertyDescriptor(Element.prototype, 'localName').get;
    var boundingRect = Element.prototype.getBoundingClientRect;
    var previousSibling =
        Object.getOwnPropertyDescriptor(Element.prototype, 'previousElementSibling').get;
    var estimatePattern = /^auto\s+(\d+(?:\.\d+)?)px$/;
    var scrollingElement =
        Object.getOwnPropertyDescriptor(Document.prototype, 'scrollingElement').get;
    var documentElement =
        Object.getOwnPropertyDescriptor(Document.prototype, 'documentElement').get;
    var scrollTop = Object.getOwnPropertyDescriptor(Element.prototype, 'scrollTop');
    var scrollHeight = Object.getOwnPropertyDescriptor(Element.prototype, 'scrollHeight').get;
    var clientHeight = Object.getOwnPropertyDescriptor(Element.prototype, 'clientHeight').get;
    var clientWidth = Object.getOwnPropertyDescriptor(Element.prototype, 'clientWidth').get;

    function isChunk(element) {
        if (localName.call(element) !== 'div')
            return false;
        var classes = getAttribute.call(element, 'class');
        return classes !== null && String(classes).split(/\s+/).indexOf('chunk') >= 0;
    }

    // The chunks of the page in their order. The walk does not enter a chunk, so it visits a
    // few elements instead of every element of a long list; a page without chunks, which may be
    // long too, is not walked (the walk asks this script about every element it visits).
    function chunksOf(root) {
        var found = [];
        if (querySelector.call(document, 'div.chunk') === null)
            return found;
        var walker = createTreeWalker.call(document, root, NodeFilter.SHOW_ELEMENT, {
            acceptNode: function (element) {
                if (!isChunk(element))
                    return NodeFilter.FILTER_SKIP;
                found.push(element);
                return NodeFilter.FILTER_REJECT;
            }
        });
        while (walker.nextNode()) {
        }
        return found;
    }

    function estimateOf(chunk) {
        var match = estimatePattern.exec(String(chunk.style.containIntrinsicHeight).trim());
        return match ? parseFloat(match[1]) : -1;
    }

    // Heights on the layout's grid (a 64th of a pixel), so that what one chunk gives and
    // others take adds up to nothing.
    function onGrid(pixels) {
        return Math.round(pixels * 64) / 64;
    }

    // The chunks of the page, and what this script knows of each: the height it takes now,
    // whether that is its own (it has been laid out) and the estimate this script gave it last
    // and has not seen on the page yet.
    var chunks = [];
    var known = new Map();
    // The length is held once the estimates have been scaled.
    var holding = false;
    // While the mouse holds the page's scroll bar.
    var holdingBar = false;

    // The page's length and the view's place as the last frame left them, or this script.
    var lastLength = 0;
    var lastTop = 0;

    // Puts the view's top there (the browser keeps it within the page).
    function placeView(top) {
        var element = scrollingElement.call(document);
        if (element === null)
            return;
        if (Math.abs(scrollTop.get.call(element) - top) >= 1 / 64)
            scrollTop.set.call(element, top);
        lastTop = scrollTop.get.call(element);
    }

    // Moves the view by the pixels, as what lies above it grew.
    function shiftView(shift) {
        var element = scrollingElement.call(document);
        if (element !== null)
            placeView(scrollTop.get.call(element) + shift);
    }

    // Sets the estimates ({ chunk, estimate }); returns what those above the view grew. All
    // boxes are read before any estimate changes: a box read after a change would lay the page
    // out once more.
    function setEstimates(changes) {
        var shift = 0;
        var i;
        for (i = 0; i < changes.length; ++i) {
            var box = boundingRect.call(changes[i].chunk);
            if (box.bottom <= 0)
                shift += changes[i].estimate - box.height;
        }
        for (i = 0; i < changes.length; ++i) {
            var state = known.get(changes[i].chunk);
            if (state !== undefined)
                state.pending = changes[i].estimate;
            changes[i].chunk.style.containIntrinsicHeight = 'auto ' + changes[i].estimate + 'px';
        }
        return shift;
    }

    // The new estimates of a list's chunks not laid out yet, by what the chunks measured took
    // against the program's estimates, as changes to make.
    function scaledList(list, changes) {
        var real = 0;
        var estimated = 0;
        var i;
        for (i = 0; i < list.length; ++i) {
            if (list[i].measured) {
                real += list[i].height;
                estimated += list[i].original;
            }
        }
        if (!(estimated > 0))
            return;
        var factor = real / estimated;
        for (i = 0; i < list.length; ++i) {
            var scaled = Math.round(list[i].original * factor);
            if (list[i].free && scaled !== list[i].estimate)
                changes.push({ chunk: list[i].chunk, estimate: scaled });
        }
    }

    // Each changed estimate styles its chunk anew, which takes the engine some time per chunk:
    // a few dozen a frame keep the page answering while a list of thousands of rows settles.
    var ChangesPerFrame = 48;

    function applyChanges(changes, from, done) {
        var end = Math.min(changes.length, from + ChangesPerFrame);
        shiftView(setEstimates(changes.slice(from, end)));
        if (end < changes.length)
            requestAnimationFrame(function () { applyChanges(changes, end, done); });
        else
            requestAnimationFrame(done);
    }

    // The program's estimates, as the page came.
    var original = new Map();

    // All heights are read before any estimate changes: a height read after a change would lay
    // the page out once more. Once the page has loaded, a chunk whose height is not its
    // estimate has been laid out; after the view's width has changed, only those that stay
    // laid out have their height at that width, and the chunks never laid out are scaled.
    function scaleEstimates(widthChanged) {
        holding = false;
        var changes = [];
        var list = [];
        for (var i = 0; i < chunks.length; ++i) {
            var estimate = estimateOf(chunks[i]);
            if (estimate < 0 || !original.has(chunks[i]))
                continue;
            if (list.length > 0 && previousSibling.call(chunks[i]) !== list[list.length - 1].chunk) {
                scaledList(list, changes);
                list = [];
            }
            var height = boundingRect.call(chunks[i]).height;
            var state = known.get(chunks[i]);
            var laidOut = state !== undefined ? state.exact : Math.abs(height - estimate) >= 1;
            list.push({ chunk: chunks[i], estimate: estimate, original: original.get(chunks[i]),
                height: height, free: !laidOut,
                measured: widthChanged ? chunks[i].classList.contains('shown') : laidOut });
        }
        scaledList(list, changes);
        applyChanges(changes, 0, function () { holding = true; });
    }

    // The chunks within two views of the page's top and end are laid out at once and stay so:
    // Home, End and the thumb at either end of its track land on rows that are in place. They
    // are laid out one after the other from either end, each measured before the next is
    // chosen: estimated too short, many more would seem to be near an end.
    function layOutEnds() {
        var view = window.innerHeight;
        var page = scrollingElement.call(document) || documentElement.call(document);
        var i;
        for (i = 0; i < chunks.length; ++i) {
            if (boundingRect.call(chunks[i]).top + window.scrollY >= 2 * view)
                break;
            show(chunks[i]);
        }
        for (var k = chunks.length - 1; k >= i; --k) {
            if (boundingRect.call(chunks[k]).bottom + window.scrollY
                <= scrollHeight.call(page) - 2 * view)
                break;
            show(chunks[k]);
        }
    }

    function show(chunk) {
        chunk.classList.add('shown');
        nearView.delete(chunk);
    }

    // Far from the view: more than a view above or below it, where the browser lays out
    // nothing.
    function isFar(box, view) {
        return box.bottom < -view || box.top > 2 * view;
    }

    // Each changed estimate styles its chunk anew (see above): a change is given to a few
    // chunks, not to as many as it would take.
    var MostGiving = 8;

    // Gives the estimates of the farthest few chunks far from the view and not laid out yet
    // the change, a part to each; returns what those above the view grew. A part is at most an
    // eighth of the chunk's estimate and of a view, so that no chunk coming into view later
    // moves the scroll bar much; while the mouse holds the scroll bar the rest is taken too,
    // for there the length must not change.
    function spread(change, view) {
        var far = [];
        for (var i = 0; i < chunks.length; ++i) {
            var state = known.get(chunks[i]);
            if (state === undefined || state.exact || state.pending !== null
                || chunks[i].classList.contains('shown'))
                continue;
            var box = boundingRect.call(chunks[i]);
            if (!isFar(box, view))
                continue;
            far.push({ chunk: chunks[i], state: state, above: box.bottom < 0,
                distance: box.bottom < 0 ? -box.bottom : box.top - view, give: 0 });
        }
        // Under a held thumb the view stays where it is, and what those above it give moves
        // the rows in view: those below it give first.
        far.sort(function (a, b) {
            if (holdingBar && a.above !== b.above)
                return a.above ? 1 : -1;
            return b.distance - a.distance;
        });
        far.length = Math.min(far.length, MostGiving);
        var rest = change;
        var passes = holdingBar ? 2 : 1;
        for (var pass = 0; pass < passes && Math.abs(rest) >= 1 / 64; ++pass) {
            for (var k = 0; k < far.length && Math.abs(rest) >= 1 / 64; ++k) {
                // All a chunk gives or takes: in the first pass an eighth of it and of a
                // view, in the second as much as leaves it a pixel.
                var height = far[k].state.height;
                var limit = pass === 0 ? Math.min(height / 8, view / 8) : Infinity;
                var room = rest > 0 ? limit - far[k].give
                                    : Math.min(limit, height - 1) + far[k].give;
                var part = onGrid(Math.max(0, Math.min(Math.abs(rest), room)));
                if (part <= 0)
                    continue;
                part = rest > 0 ? part : -part;
                far[k].give += part;
                rest -= part;
            }
        }
        var changes = [];
        for (var n = 0; n < far.length; ++n) {
            if (far[n].give !== 0)
                changes.push({ chunk: far[n].chunk, estimate: onGrid(far[n].state.height + far[n].give) });
        }
        return setEstimates(changes);
    }

    // Notes the chunk's height as it is now; laid out when it is not its estimate.
    function noteChunk(chunk, box) {
        var estimate = estimateOf(chunk);
        known.set(chunk, { height: box.height, pending: null,
            exact: estimate < 0 || Math.abs(box.height - estimate) >= 1 });
    }

    // After layout, before the frame is painted, when the page's length or a chunk has
    // changed: which chunks changed, and where. (The browser names a change of the page's
    // length alone a frame late at times, and a thumb dragged meanwhile stopped short.) What
    // this script changes lays out the page once more in this frame, where further chunks may
    // come into view: they are looked at again, so that the page keeps its length in every
    // frame. A chunk seen for the first time (after a change of the view's width, every
    // chunk) is only noted.
    function watch() {
        var view = window.innerHeight;
        var i;
        var shift = 0;
        for (var round = 0; round < 3; ++round) {
            var laidOut = 0;
            // The boxes are read where the changes of this round moved them (each chunk by
            // those above it and by its own), and where the shift of the rounds before, not
            // made yet, leaves them: a chunk lay above the view when it did so without both.
            var moved = 0;
            var shifted = shift;
            for (i = 0; i < chunks.length; ++i) {
                var state = known.get(chunks[i]);
                var box = boundingRect.call(chunks[i]);
                if (state === undefined) {
                    noteChunk(chunks[i], box);
                    continue;
                }
                if (Math.abs(box.height - state.height) < 1 / 64)
                    continue;
                // A chunk laid out before the estimate this script gave it took effect
                // changes the page by what it differs from that estimate.
                var before = state.pending !== null ? state.pending : state.height;
                var ours = state.pending !== null && Math.abs(box.height - state.pending) < 1 / 64;
                state.height = box.height;
                state.pending = null;
                moved += box.height - before;
                if (ours)
                    continue;
                state.exact = true;
                laidOut += box.height - before;
                if (box.bottom - moved - shifted <= 0)
                    shift += box.height - before;
            }
            if (!holding || Math.abs(laidOut) < 1 / 64)
                break;
            shift += spread(-laidOut, view);
            // Under a held thumb the view stays where it is, and what moved above it moves
            // the rows in view: the chunks that came into view so are laid out in this frame.
            if (holdingBar)
                layOutNearView();
        }
        var element = scrollingElement.call(document);
        if (element === null)
            return;
        var length = scrollHeight.call(element);
        var end = clientHeight.call(element);
        // While the mouse holds the thumb, the browser moves the view by as much as the mouse
        // moved, from where the view is: a view this script moved meanwhile would stop short
        // of the end of the track, so the view is left alone, but for a view at the page's
        // end, which stays there (the browser may also have moved it to the end while the page
        // was shorter for a moment). Otherwise the rows in view stay in place, from the place
        // the frame began with.
        if (holdingBar) {
            if (lastTop >= lastLength - end - 1 && Math.abs(length - lastLength) >= 1 / 64)
                placeView(length - end);
        } else {
            placeView(Math.max(0, Math.min(followingEnd ? length - end : lastTop + shift,
                length - end)));
        }
        lastLength = length;
        notePlace();
    }

    // The chunks this script lays out because they are near the view.
    var nearView = new Set();

    // The index of the first chunk whose bottom lies below the place (in the view's pixels).
    function firstBelow(place) {
        var low = 0;
        var high = chunks.length;
        while (low < high) {
            var middle = (low + high) >> 1;
            if (boundingRect.call(chunks[middle]).bottom > place)
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    }

    // The browser lays out a chunk that comes into view in the frame after the one in which it
    // saw it come, and shows nothing there until then; a scroll is seen before the frame is
    // laid out, so the chunks in view and half a view around it are laid out in this frame.
    // Those far from the view again are let go, so that the page stays light.
    function layOutNearView() {
        var view = window.innerHeight;
        var margin = view / 2;
        var i = firstBelow(-margin);
        for (; i < chunks.length; ++i) {
            var chunk = chunks[i];
            if (boundingRect.call(chunk).top >= view + margin)
                break;
            if (!nearView.has(chunk) && !chunk.classList.contains('shown')) {
                chunk.classList.add('shown');
                nearView.add(chunk);
            }
        }
        nearView.forEach(function (chunk) {
            var box = boundingRect.call(chunk);
            if (box.bottom < -3 * margin - view || box.top > 4 * margin + view) {
                chunk.classList.remove('shown');
                nearView.delete(chunk);
            }
        });
    }

    // Where the view is, for a change of the view's width: at the page's end, or in a chunk
    // at a part of its height (null above the first chunk, where the rows stay in place).
    var viewPlace = null;

    // The chunk that holds the view's top, by its index, and the part of its height above the
    // view; null above the first chunk and below the last.
    function chunkAtTop() {
        var i = firstBelow(0);
        var box = i < chunks.length ? boundingRect.call(chunks[i]) : null;
        return box !== null && box.top <= 0 && box.height > 0
            ? { chunk: i, part: -box.top / box.height } : null;
    }

    function notePlace() {
        var element = scrollingElement.call(document);
        if (element === null || chunks.length === 0)
            return;
        if (scrollTop.get.call(element) >= scrollHeight.call(element) - clientHeight.call(element) - 1) {
            viewPlace = { atEnd: true };
            return;
        }
        var top = chunkAtTop();
        viewPlace = top === null ? null : { atEnd: false, chunk: chunks[top.chunk], part: top.part };
    }

    // Where the view stands, for the page that replaces this one.
    corvessaPlace.chunkPlace = function () {
        return chunks.length === 0 ? null : chunkAtTop();
    };

    // Puts the view at the part of the chunk where the list it replaces stood: the chunk is laid
    // out first, so that the part is of its real height, and the view put again once the chunks
    // around it are laid out too, which may change what lies above it.
    function putInChunk(place) {
        var chunk = chunks[place.chunk];
        if (!chunk.classList.contains('shown')) {
            chunk.classList.add('shown');
            nearView.add(chunk);
        }
        for (var pass = 0; pass < 2; ++pass) {
            var box = boundingRect.call(chunk);
            shiftView(box.top + place.part * box.height);
            layOutNearView();
        }
    }

    // The page's own scrolls (those of a field or a box do not come up to the window).
    window.addEventListener('scroll', function () {
        var element = scrollingElement.call(document);
        if (element !== null)
            lastTop = scrollTop.get.call(element);
        if (chunks.length > 0) {
            layOutNearView();
            notePlace();
        }
    }, { passive: true });

    // A change of the view's width lays out the chunks in view anew: the length is taken as it
    // then is, the chunks at the ends are laid out at the new width, and the estimates of the
    // chunks never laid out are scaled by them. A view at the page's end stays there, one in a
    // chunk at the same part of it.
    var width = 0;
    window.addEventListener('resize', function () {
        var element = documentElement.call(document);
        var place = viewPlace;
        if (element === null || clientWidth.call(element) === width)
            return;
        width = clientWidth.call(element);
        if (place !== null && place.atEnd) {
            followingEnd = true;
        } else if (place !== null) {
            var box = boundingRect.call(place.chunk);
            shiftView(box.top + place.part * box.height);
        }
        known.clear();
        if (lengthWatch === null)
            return;
        layOutEnds();
        requestAnimationFrame(function () {
            requestAnimationFrame(function () { scaleEstimates(true); });
        });
    });

    var lengthWatch = null;

    window.addEventListener('mousedown', function (event) {
        var element = documentElement.call(document);
        holdingBar = event.isTrusted && element !== null && event.clientX >= clientWidth.call(element);
    }, true);
    function toEnd() {
        var page = scrollingElement.call(document);
        if (followingEnd && page !== null)
            placeView(scrollHeight.call(page) - clientHeight.call(page));
    }

    // A thumb let go at the height of the scroll bar's lower arrow or below shows the page's
    // end, and follows it as after End: the page may have grown after the mouse's last move
    // had taken the view to the end.
    window.addEventListener('mouseup', function (event) {
        var element = documentElement.call(document);
        var page = scrollingElement.call(document);
        if (holdingBar && event.isTrusted && element !== null && page !== null
            && event.clientY >= clientHeight.call(element) - (window.innerWidth - clientWidth.call(element))) {
            followingEnd = true;
            toEnd();
            // The browser may still set the view where the thumb's last move put it.
            requestAnimationFrame(function () { requestAnimationFrame(toEnd); });
        }
        holdingBar = false;
    }, true);
    window.addEventListener('blur', function () { holdingBar = false; });

    // End scrolls to the end over several frames, and the chunks that come into view there
    // may still change the page's length: the view then follows the end, until another key,
    // the wheel or the mouse moves it (in a text field End moves the cursor).
    var followingEnd = false;

    window.addEventListener('keydown', function (event) {
        var target = event.target;
        followingEnd = event.isTrusted && event.key === 'End' && !event.shiftKey
            && !event.altKey && chunks.length > 0
            && !(target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement
                || target instanceof HTMLSelectElement
                || (target instanceof HTMLElement && target.isContentEditable));
    }, true);
    var stopFollowing = function () { followingEnd = false; };
    window.addEventListener('wheel', stopFollowing, { capture: true, passive: true });
    window.addEventListener('mousedown', stopFollowing, true);

    // The chunks are watched from the first frame of the loaded page; in the frame after the
    // one that shows it the chunks in view are laid out, then those at the ends, then the
    // estimates are scaled. (Timers do not run where the page's own scripts are off; frames
    // do.)
    window.addEventListener('load', function () {
        chunks = chunksOf(document.documentElement);
        if (chunks.length === 0)
            return;
        width = clientWidth.call(documentElement.call(document));
        // A list drawn anew in place of itself shows the rows it showed.
        var kept = corvessaPlace.takeChunk();
        if (kept !== null && kept.chunk < chunks.length)
            putInChunk(kept);
        else
            shiftView(0);
        lastLength = scrollHeight.call(scrollingElement.call(document));
        // The chunks are noted as the view was placed among them: the browser may lay out a
        // chunk near the view before the first frame is watched, and one above the view that
        // went unseen so would move the rows in view.
        for (var i = 0; i < chunks.length; ++i) {
            original.set(chunks[i], estimateOf(chunks[i]));
            noteChunk(chunks[i], boundingRect.call(chunks[i]));
        }
        lengthWatch = new ResizeObserver(watch);
        lengthWatch.observe(documentElement.call(document));
        for (i = 0; i < chunks.length; ++i)
            lengthWatch.observe(chunks[i]);
        requestAnimationFrame(function () {
            requestAnimationFrame(function () {
                layOutEnds();
                requestAnimationFrame(function () { scaleEstimates(false); });
            });
        });
    });
})();
