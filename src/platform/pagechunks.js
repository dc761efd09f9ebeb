// Runs in the program's own script world of every page, beside the event bridge. A long list
// reaches the page in chunks that the browser lays out only near the view; until then each
// stands in with the height the program estimated ("contain-intrinsic-height: auto <n>px").
// The program knows the page's font and the widths of the columns only roughly, so once the
// page has loaded, the estimates of the chunks not laid out yet are scaled by what the chunks
// laid out so far really took, list by list (a list is a run of chunks one after the other):
// the scroll bar then barely moves when a chunk comes into view.
(function () {
    'use strict';

    var querySelectorAll = Document.prototype.querySelectorAll;
    var boundingRect = Element.prototype.getBoundingClientRect;
    var previousSibling =
        Object.getOwnPropertyDescriptor(Element.prototype, 'previousElementSibling').get;
    var estimatePattern = /^auto\s+(\d+(?:\.\d+)?)px$/;

    function estimateOf(chunk) {
        var match = estimatePattern.exec(String(chunk.style.containIntrinsicHeight).trim());
        return match ? parseFloat(match[1]) : -1;
    }

    // A chunk that has been laid out has its own height; one that has not, the estimate.
    function scaleList(list) {
        var real = 0;
        var estimated = 0;
        var i;
        for (i = 0; i < list.length; ++i) {
            if (Math.abs(list[i].height - list[i].estimate) >= 1) {
                real += list[i].height;
                estimated += list[i].estimate;
            }
        }
        if (!(estimated > 0))
            return;
        var factor = real / estimated;
        for (i = 0; i < list.length; ++i) {
            if (Math.abs(list[i].height - list[i].estimate) < 1)
                list[i].chunk.style.containIntrinsicHeight =
                    'auto ' + Math.round(list[i].estimate * factor) + 'px';
        }
    }

    function scaleEstimates() {
        var chunks = querySelectorAll.call(document, 'div.chunk');
        var list = [];
        for (var i = 0; i < chunks.length; ++i) {
            var estimate = estimateOf(chunks[i]);
            if (estimate < 0)
                continue;
            if (list.length > 0 && previousSibling.call(chunks[i]) !== list[list.length - 1].chunk) {
                scaleList(list);
                list = [];
            }
            list.push({ chunk: chunks[i], estimate: estimate,
                height: boundingRect.call(chunks[i]).height });
        }
        scaleList(list);
    }

    // In the frame after the one that shows the loaded page: the chunks in view are laid out
    // by then. (Timers do not run where the page's own scripts are off; frames do.)
    window.addEventListener('load', function () {
        requestAnimationFrame(function () { requestAnimationFrame(scaleEstimates); });
    });
})();
