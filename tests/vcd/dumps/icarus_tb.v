// A small design for Icarus Verilog's dump: the ways $dumpvars names what to
// dump, a period with dumping off, and variables of many kinds (real,
// integer, event, negative and ascending ranges, escaped names, generate
// scopes, an array word).
`timescale 1ns/1ps
module stage(input wire clk, input wire d, output reg q);
  always @(posedge clk) q <= d;
endmodule

module dut(input wire clk, input wire rst, output reg [7:0] count);
  reg [-1:-4] neg;
  reg [0:3] asc;
  reg [3:0] mem [0:3];
  integer i;
  real r;
  event tick;
  wire \x[3] ;
  assign \x[3] = count[1];
  wire [3:0] chain;
  assign chain[0] = count[0];
  genvar g;
  generate
    for (g = 0; g < 3; g = g + 1) begin : gen
      stage s(.clk(clk), .d(chain[g]), .q(chain[g+1]));
    end
  endgenerate
  always @(posedge clk) begin
    if (rst) begin
      count <= 0; neg <= 0; asc <= 0; i <= 0; r <= 0.0;
    end else begin
      count <= count + 1;
      neg <= neg + 3;
      asc <= asc ^ count[3:0];
      mem[count[1:0]] <= count[3:0];
      i <= i - 1;
      r <= r + 0.5;
      -> tick;
    end
  end
endmodule

module tb;
  reg clk = 0;
  reg rst = 1;
  wire [7:0] count;
  dut d(.clk(clk), .rst(rst), .count(count));
  always #5 clk = ~clk;
  initial begin
    $dumpfile(`DUMP_FILE);
    $dumpvars(1, tb);
    $dumpvars(0, tb.d);
    $dumpvars(0, tb.clk);
    $dumpvars(0, tb.d.mem[2]);
    #12 rst = 0;
`ifndef NO_DUMPOFF
    // Off until the clock is high, then off until a rising edge.
    #100 $dumpoff;
    #45 $dumpon;
    #40 $dumpoff;
    #38 $dumpon;
    #60 $finish;
`else
    #283 $finish;
`endif
  end
endmodule
