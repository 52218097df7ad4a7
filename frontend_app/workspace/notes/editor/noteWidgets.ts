import { WidgetType, type EditorView } from '@codemirror/view';

/**
 * A task marker "[ ]" / "[x]" shown as a checkbox; pressing it flips the state character. The
 * widget knows only its state, not its place: typing above a task then keeps its checkbox as it is
 * instead of drawing it again, and the place is looked up when it is pressed.
 */
export class TaskCheckboxWidget extends WidgetType {
  constructor(readonly checked: boolean) {
    super();
  }

  override eq(other: TaskCheckboxWidget): boolean {
    return other.checked === this.checked;
  }

  toDOM(view: EditorView): HTMLElement {
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.className = 'mm-cm-task';
    box.checked = this.checked;
    box.addEventListener('mousedown', (event) => {
      event.preventDefault();
      // The widget replaces "[ ]", so its place is the "[" and the state character follows it.
      const at = view.posAtDOM(box) + 1;
      view.dispatch({ changes: { from: at, to: at + 1, insert: this.checked ? ' ' : 'x' }, userEvent: 'input' });
    });
    return box;
  }

  override ignoreEvent(): boolean {
    return true;
  }
}

/** A note picture: the resolved address as an image, or a dashed "Image unavailable" box. */
export class NoteImageWidget extends WidgetType {
  constructor(
    readonly address: string,
    readonly alt: string,
  ) {
    super();
  }

  override eq(other: NoteImageWidget): boolean {
    return other.address === this.address && other.alt === this.alt;
  }

  toDOM(): HTMLElement {
    const wrap = document.createElement('span');
    wrap.className = 'mm-cm-image-wrap';
    if (this.address) {
      const image = document.createElement('img');
      image.className = 'mm-cm-image';
      image.src = this.address;
      image.alt = this.alt;
      wrap.append(image);
    } else {
      const missing = document.createElement('span');
      missing.className = 'mm-cm-image-missing';
      missing.textContent = this.alt ? `Image unavailable: ${this.alt}` : 'Image unavailable';
      wrap.append(missing);
    }
    return wrap;
  }
}
