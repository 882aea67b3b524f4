// The example design: an 8-bit counter that counts while enable is high,
// and a small state machine that follows it. Everything is clocked by the
// rising edge of clk; reset is synchronous.
//
// States: IDLE waits for enable; RUN counts; PAUSE holds while enable is
// low; DONE lasts one cycle after the counter wrapped (count was 255 in RUN),
// then the machine goes back to IDLE.
`timescale 1ns / 1ps
module counter (
    input  wire       clk,
    input  wire       reset,
    input  wire       enable,
    output reg  [7:0] count,
    output reg  [1:0] state,
    output wire       done
);
  localparam IDLE = 2'd0, RUN = 2'd1, PAUSE = 2'd2, DONE = 2'd3;

  always @(posedge clk) begin
    if (reset) count <= 8'd0;
    else if (enable) count <= count + 8'd1;
  end

  always @(posedge clk) begin
    if (reset) state <= IDLE;
    else
      case (state)
        IDLE:  if (enable) state <= RUN;
        RUN:
        if (!enable) state <= PAUSE;
        else if (count == 8'hFF) state <= DONE;
        PAUSE: if (enable) state <= RUN;
        DONE:  state <= IDLE;
      endcase
  end

  assign done = (state == DONE);
endmodule
