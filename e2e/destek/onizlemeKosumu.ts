// What the preview-measure browser test puts into the page: the renderer module's face render and
// ink measures, bundled by the test into one script that sets `window.__onizleme`.

export { inkCoverageOf, pageInkBoxesMm, pageInkSizesMm, renderPdfFaceWithSize } from '../../ui/onizleme/onizlemeModulu';
